#include "TellholdClient.h"

#include "WclOwners.h"

#include <stdlib.h>

#include <mutex>
#include <new>

namespace {

CTellholdClient* volatile g_pTellhold = NULL;
// Held by a writer for the whole line and by the exit's clean-up, so the
// holder is never freed (nor the sink unloaded) under a writer. Never
// deleted: it must outlive every exit-time handler that may still log.
CRITICAL_SECTION* HolderLock()
{
    static CCriticalSection* s_pLock = new CCriticalSection;
    return s_pLock->Get();
}
// Any object of this file tells which module holds the code.
const char g_cModuleAnchor = 0;

template <class T>
T ProcAs(FARPROC proc)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(proc));
}
std::once_flag g_tellholdOnce;

void CreateTellholdClient()
{
    g_pTellhold = new (std::nothrow) CTellholdClient();
    atexit(DestroyTellholdClient);
}

}  // namespace

CTellholdClient::CTellholdClient() : m_hModule(NULL), m_bReady(FALSE), m_pfnSendMessage(NULL), m_pfnSendException(NULL)
{
    Load(OwnModuleFolder());
}

CTellholdClient::CTellholdClient(LPCSTR pszFolder)
    : m_hModule(NULL), m_bReady(FALSE), m_pfnSendMessage(NULL), m_pfnSendException(NULL)
{
    CString folder(pszFolder ? pszFolder : "");
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '\\') folder += '\\';
    Load(folder);
}

CTellholdClient::~CTellholdClient()
{
    if (m_hModule) FreeLibrary(m_hModule);
    m_hModule = NULL;
}

CString CTellholdClient::OwnModuleFolder()
{
    HMODULE self = NULL;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            &g_cModuleAnchor, &self)) {
        return CString();
    }
    char path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return CString();
    CString folder(path, (int)n);
    int slash = folder.ReverseFind('\\');
    if (slash < 0) return CString();
    return folder.Left(slash + 1);
}

// Only a full path is ever loaded: a bare name would let the search order
// (current folder, PATH) pick up any library of that name.
void CTellholdClient::Load(const CString& folder)
{
    BOOL drivePath = folder.GetLength() >= 3 && folder[1] == ':' && folder[2] == '\\';
    BOOL uncPath = folder.GetLength() >= 3 && folder[0] == '\\' && folder[1] == '\\';
    if (!drivePath && !uncPath) return;
    CString path = folder + "Tellhold.dll";
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
    m_hModule = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_hModule) return;
    m_pfnSendMessage = ProcAs<PFN_SENDMESSAGE>(GetProcAddress(m_hModule, "_SendMessage"));
    m_pfnSendException = ProcAs<PFN_SENDEXCEPTION>(GetProcAddress(m_hModule, "_SendException"));
    if (m_pfnSendMessage && m_pfnSendException) {
        m_bReady = TRUE;
        return;
    }
    m_pfnSendMessage = NULL;
    m_pfnSendException = NULL;
    FreeLibrary(m_hModule);
    m_hModule = NULL;
}

void CTellholdClient::Write(LPCSTR subject, LPCSTR source, int line, LPCSTR tag, LPCSTR text, int number) const
{
    if (!m_bReady || !m_pfnSendMessage) return;
    m_pfnSendMessage(0, subject ? subject : "", source ? source : "", line, tag ? tag : "", text ? text : "", number);
}

CTellholdClient* CTellholdClient::Instance()
{
    std::call_once(g_tellholdOnce, CreateTellholdClient);
    return g_pTellhold;
}

void CTellholdClient::Log(LPCSTR subject, LPCSTR source, int line, LPCSTR tag, LPCSTR text, int number)
{
    Instance();
    CCriticalSectionLock lock(HolderLock());
    CTellholdClient* holder = g_pTellhold;
    if (holder) holder->Write(subject, source, line, tag, text, number);
}

void DestroyTellholdClient()
{
    CTellholdClient* holder = NULL;
    {
        CCriticalSectionLock lock(HolderLock());
        holder = g_pTellhold;
        g_pTellhold = NULL;
    }
    if (!holder) return;
    if (holder->m_hModule) FreeLibrary(holder->m_hModule);
    holder->m_hModule = NULL;
    holder->m_bReady = FALSE;
    delete holder;
}
