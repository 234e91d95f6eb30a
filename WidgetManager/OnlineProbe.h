// The online test of the start-up's update check, begun ahead of the check
// on a thread of its own. Under Wine it costs tens of milliseconds (it walks
// the network adapters), which the updater's start, and so the bar, would
// otherwise wait for; begun before the main window is made, it is mostly
// done by the time the check asks.
#pragma once
#include "UpdateCheck.h"
#include "WclOwners.h"

class COnlineProbe {
public:
    COnlineProbe();
    ~COnlineProbe();

    // FALSE when no thread could be made; the check then tests by itself.
    BOOL Start(CUpdateCheck::OnlineCheck pfnOnline);
    BOOL IsStarted() const { return m_thread.IsValid(); }
    // The answer, once the thread has given it; the thread is gone afterwards.
    BOOL TakeAnswer();

private:
    COnlineProbe(const COnlineProbe&) = delete;
    COnlineProbe& operator=(const COnlineProbe&) = delete;

    static DWORD WINAPI ProcProbe(LPVOID pParam);

    CUpdateCheck::OnlineCheck m_pfnOnline;
    volatile LONG m_lOnline;
    CScopedHandle m_thread;
};
