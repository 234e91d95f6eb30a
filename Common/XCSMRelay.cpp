/*
 * Receives WM_COPYDATA in two steps joined by m_blocks, the record of copies in flight. OnCopyData
 * tests kind, size and sender, from cheap to costly, so a process is opened only for a message
 * that already fits; it then posts a heap copy. OnDataEvent takes that copy out of the record
 * before using it, which is what lets it trust the pointer in lParam.
 */
#include "XCSMRelay.h"

#include "WclOwners.h"

#include "TellholdClient.h"
#include "XCSMManager.h"
#include "XCSMSettings.h"

#include <mbstring.h>
#include <stddef.h>
#include <string.h>

#include <new>

#ifdef NAVREL_WIDGET_LIBRARY
#define XCSM_RELAY_SOURCE "VexoWidget\\XCSMRelay"
#else
#define XCSM_RELAY_SOURCE "WidgetManager\\XCSMRelay"
#endif

namespace {

#ifndef PROCESS_QUERY_LIMITED_INFORMATION
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#endif

typedef BOOL(WINAPI* PFN_QUERYIMAGENAME)(HANDLE, DWORD, LPSTR, PDWORD);
typedef DWORD(WINAPI* PFN_MODULEFILENAMEEX)(HANDLE, HMODULE, LPSTR, DWORD);

template <class T>
T ProcAs(FARPROC proc)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(proc));
}

// A handle that can ask for the process's image name, with the narrower
// right first (what a limited account may be given).
HANDLE OpenForImageName(DWORD pid)
{
    // The caller must close the handle; it is NULL when both attempts fail.
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    return hProcess ? hProcess : OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
}

// Gives two spellings of one path the same form, such as a short 8.3 folder name and its long
// name. A step that fails or does not fit leaves the earlier form in place, so a path that no
// longer exists can still be compared.
CString Normalized(const CString& path)
{
    char longPath[MAX_PATH + 1] = {};
    DWORD n = GetLongPathNameA(path, longPath, MAX_PATH);
    CString result = (n > 0 && n < MAX_PATH) ? CString(longPath) : path;
    char full[MAX_PATH + 1] = {};
    LPSTR filePart = NULL;
    n = GetFullPathNameA(result, MAX_PATH, full, &filePart);
    if (n > 0 && n < MAX_PATH) result = full;
    return result;
}

}  // namespace

CXCSMRelay::CXCSMRelay(HWND hOwner) : m_hOwner(hOwner), m_nRefused(0), m_blocks(&CXCSMRelay::FreeBlock)
{
}

// SecureZeroMemory is used because a plain memset just before a delete may be optimized away. The
// block was allocated as a BYTE array and has to be deleted as one; cbData must still hold the
// allocated count.
void CXCSMRelay::FreeBlock(void* pBlock)
{
    XCSM_COPY_BLOCK* block = static_cast<XCSM_COPY_BLOCK*>(pBlock);
    SecureZeroMemory(block->abData, block->cbData);
    delete[] reinterpret_cast<BYTE*>(block);
}

// Both functions are looked up at run time, so a kernel32 without one of them does not keep the
// program from loading.
CString CXCSMRelay::ProcessImagePath(DWORD dwProcessId)
{
    CScopedHandle process(OpenForImageName(dwProcessId));
    if (!process.Get()) return CString();
    char path[MAX_PATH + 1] = {};
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    PFN_QUERYIMAGENAME query =
        kernel ? ProcAs<PFN_QUERYIMAGENAME>(GetProcAddress(kernel, "QueryFullProcessImageNameA")) : NULL;
    if (query) {
        DWORD size = MAX_PATH;
        if (query(process.Get(), 0, path, &size) && size > 0 && size < MAX_PATH) return CString(path, (int)size);
    }
    PFN_MODULEFILENAMEEX moduleName =
        kernel ? ProcAs<PFN_MODULEFILENAMEEX>(GetProcAddress(kernel, "K32GetModuleFileNameExA")) : NULL;
    if (moduleName) {
        DWORD n = moduleName(process.Get(), NULL, path, MAX_PATH);
        // A count that reaches MAX_PATH may mean a cut path, so it is treated as unreadable.
        if (n > 0 && n < MAX_PATH) return CString(path, (int)n);
    }
    return CString();
}

BOOL CXCSMRelay::IsManagerWindow(HWND hSender)
{
    if (!hSender || hSender != FindWindowA(XCSM_WINDOW_CLASS, NULL)) return FALSE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hSender, &pid);
    if (!pid) return FALSE;
    CString image = ProcessImagePath(pid);
    // A process that has ended or cannot be opened counts as not being the manager.
    if (image.IsEmpty()) return FALSE;
    CString expected = XcsmManagerProgramPath();
    return _mbsicmp(reinterpret_cast<const unsigned char*>((LPCSTR)Normalized(image)),
                    reinterpret_cast<const unsigned char*>((LPCSTR)Normalized(expected))) == 0;
}

// The counter also includes notifications that OnDataEvent does not recognise, and its new value
// goes into the log entry.
void CXCSMRelay::Refuse(LPCSTR reason, int line)
{
    LONG count = InterlockedIncrement(&m_nRefused);
    CTellholdClient::Log("WidgetManager", XCSM_RELAY_SOURCE, line, "OnCopyData - refused", reason, (int)count);
}

BOOL CXCSMRelay::OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds, BOOL bClosing)
{
    if (bClosing) return TRUE;
    if (!pcds || pcds->dwData != XCSM_COPYDATA_ID) {
        Refuse("dwData", __LINE__);
        return TRUE;
    }
    if (pcds->cbData == 0 || !pcds->lpData) {
        Refuse("empty", __LINE__);
        return TRUE;
    }
    // The count comes from the sender: nothing is copied beyond what the
    // protocol can need.
    if (pcds->cbData > XCSM_MAX_MESSAGE_BYTES) {
        Refuse("size", __LINE__);
        return TRUE;
    }
    if (!IsManagerWindow(hSender)) {
        Refuse("sender", __LINE__);
        return TRUE;
    }
    // abData is declared with one byte, so the size is taken from its offset: 10 bytes of data
    // need 4 + 10 = 14. Running out of memory drops the message without counting it as refused.
    BYTE* raw = new (std::nothrow) BYTE[offsetof(XCSM_COPY_BLOCK, abData) + pcds->cbData];
    if (!raw) return TRUE;
    XCSM_COPY_BLOCK* block = reinterpret_cast<XCSM_COPY_BLOCK*>(raw);
    block->cbData = pcds->cbData;
    // The sender's data is valid only while WM_COPYDATA is being handled, hence the copy.
    memcpy(block->abData, pcds->lpData, pcds->cbData);
    m_blocks.Post(m_hOwner, XCSM_NOTIFY_MESSAGE, XCSM_EVENT_DATA, block);
    return TRUE;
}

int CXCSMRelay::OnDataEvent(CXCSMManager* pClient, LPARAM lParam)
{
    // Take looks lParam up as a plain number; nothing may be read through it until it has been
    // found.
    if (!m_blocks.Take(m_hOwner, lParam)) {
        // Posted by someone else, or a repeat of one already handled.
        Refuse("block", __LINE__);
        return 0;
    }
    XCSM_COPY_BLOCK* block = reinterpret_cast<XCSM_COPY_BLOCK*>(lParam);
    // The client must finish with the bytes before it returns, since the block is freed right
    // after; without a client it is freed unread.
    if (pClient) pClient->OnXCSMNotify(block->abData, block->cbData);
    FreeBlock(block);
    return 0;
}
