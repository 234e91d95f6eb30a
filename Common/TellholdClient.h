// Holder of the optional diagnostic log sink (Tellhold.dll). Every diagnostic
// line of a program goes through Log; without the sink nothing is logged and
// nothing else changes.
#pragma once
#include "Wcl.h"

class CTellholdClient {
public:
    typedef int(__cdecl* PFN_SENDMESSAGE)(int, const char*, const char*, int, const char*, const char*, int);
    typedef int(__cdecl* PFN_SENDEXCEPTION)(int, const char*, const char*, int, const char*);

    // Loads the sink from the folder of the module that holds this code.
    CTellholdClient();
    // Loads the sink from that folder (tests point it at other builds).
    explicit CTellholdClient(LPCSTR pszFolder);
    virtual ~CTellholdClient();

    // Creates the process's holder on the first call (once, also when two
    // threads log first at the same moment), then hands the line to the sink.
    // Never pass a password, cookie, account identifier or key.
    static void Log(LPCSTR subject, LPCSTR source, int line, LPCSTR tag, LPCSTR text, int number);
    // The process's holder, created on first use; NULL after process exit.
    static CTellholdClient* Instance();

    void Write(LPCSTR subject, LPCSTR source, int line, LPCSTR tag, LPCSTR text, int number) const;
    BOOL IsReady() const { return m_bReady; }
    HMODULE Module() const { return m_hModule; }

    // The folder of the module that holds this code, with a trailing backslash.
    static CString OwnModuleFolder();

    HMODULE m_hModule;
    BOOL m_bReady;
    PFN_SENDMESSAGE m_pfnSendMessage;
    PFN_SENDEXCEPTION m_pfnSendException;

private:
    CTellholdClient(const CTellholdClient&) = delete;
    CTellholdClient& operator=(const CTellholdClient&) = delete;
    void Load(const CString& folder);
};

// Runs at process exit: frees the sink and forgets the holder.
void DestroyTellholdClient();
