/*
 * Receives what the widget and the launcher send to a zero-size popup window and writes a report
 * line for the test about what it handled. Count and launcher messages need a widget, so they are
 * ignored until SetWidget has been called. The launcher's closing message runs SaveState first and
 * then posts WM_CLOSE to the widget.
 */
#include "ContainerWnd.h"
#include "HostReport.h"

#include <vector>

// Windows gives every process that registers this same string the same message number, which lets
// the launcher's broadcast be recognised here.
static UINT s_nManagerMessage = RegisterWindowMessageA("Manager_Widget_Msg");

BEGIN_MESSAGE_MAP(CContainerWnd, CWnd)
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_WIDGET_CLOSEALL, OnCloseAll)
    ON_REGISTERED_MESSAGE(s_nManagerMessage, OnManagerMessage)
END_MESSAGE_MAP()

CContainerWnd::CContainerWnd(CWidgetLibrary& library, const CString& strStateFile)
    : m_library(library), m_strStateFile(strStateFile), m_pWidget(NULL)
{
}

BOOL CContainerWnd::CreateContainer()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = VEXO_HOST_CLASS;
    RegisterClassA(&wc);
    return CreateEx(0, VEXO_HOST_CLASS, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL);
}

BOOL CContainerWnd::TakeCloseAllName(WPARAM wParam, LPARAM lParam, CString& strName)
{
    void* pBlock = reinterpret_cast<void*>(wParam);
    if (!pBlock || lParam != WIDGET_CLOSEALL_SIZE) return FALSE;
    HANDLE hHeap = GetProcessHeap();
    // Must come before HeapSize, whose result is undefined for a pointer that isn't a block of
    // this heap.
    if (!HeapValidate(hHeap, 0, pBlock)) return FALSE;
    if (HeapSize(hHeap, 0, pBlock) != (SIZE_T)WIDGET_CLOSEALL_SIZE) return FALSE;
    const char* pszName = static_cast<const char*>(pBlock);
    // Bounded, so a block without a terminator yields at most WIDGET_CLOSEALL_SIZE - 1 characters.
    // The copy is made before the block is freed.
    strName = CString(pszName, (int)strnlen(pszName, WIDGET_CLOSEALL_SIZE - 1));
    HeapFree(hHeap, 0, pBlock);
    return TRUE;
}

BOOL CContainerWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_WIDGET_NEW) {
        CHostReport::Line("new %p", reinterpret_cast<void*>(lParam));
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CContainerWnd::OnCloseAll(WPARAM wParam, LPARAM lParam)
{
    CString strName;
    if (!TakeCloseAllName(wParam, lParam, strName)) {
        CHostReport::Line("closeall dropped %p %ld", reinterpret_cast<void*>(wParam), (long)lParam);
        return 0;
    }
    CHostReport::Line("closeall %s", (LPCSTR)strName);
    return 0;
}

BOOL CContainerWnd::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct)
{
    // FALSE tells the sender that the data wasn't taken. The size has to be exactly one int, as
    // that is what gets copied below.
    if (!pCopyDataStruct || pCopyDataStruct->dwData != 4 || pCopyDataStruct->cbData != sizeof(int) ||
        !pCopyDataStruct->lpData || !m_pWidget) {
        return FALSE;
    }
    int nCount = 0;
    memcpy(&nCount, pCopyDataStruct->lpData, sizeof(nCount));
    m_library.SetWidgetCount(m_pWidget, nCount);
    CHostReport::Line("count %d", nCount);
    return TRUE;
}

LRESULT CContainerWnd::OnManagerMessage(WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget) return 0;
    // For 3, lParam carries the network state. The close for 2 is posted, not sent, so this
    // handler returns before the widget goes away.
    if (wParam == 3) {
        m_pWidget->SetNetworkState((int)lParam);
        CHostReport::Line("network %ld", (long)lParam);
    } else if (wParam == 2) {
        // The launcher is closing: keep the state while the window exists,
        // then close the widget, which ends the loop.
        SaveState();
        ::PostMessageA(m_pWidget->m_hWnd, WM_CLOSE, 0, 0);
    }
    return 0;
}

void CContainerWnd::SaveState()
{
    _WIDGET_STATE_INFO_ info = {};
    m_library.SaveSetting(m_pWidget, &info);
    BYTE* pExtra = static_cast<BYTE*>(info.pExtra);
    // A null block or a size of zero or less counts as no block, so the stored size matches the
    // bytes that follow.
    int nExtra = (pExtra && info.nExtraSize > 0) ? info.nExtraSize : 0;
    // The block's bytes follow the record; the pointer means nothing in a later run.
    info.pExtra = NULL;
    info.nExtraSize = nExtra;
    std::vector<BYTE> bytes(reinterpret_cast<BYTE*>(&info), reinterpret_cast<BYTE*>(&info) + sizeof(info));
    if (nExtra) bytes.insert(bytes.end(), pExtra, pExtra + nExtra);
    // The widget's block belongs to this method; freeing it here, after the copy, also covers the
    // return below when no state file is set.
    delete[] pExtra;

    if (m_strStateFile.IsEmpty()) return;
    HANDLE hFile = CreateFileA(m_strStateFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        CHostReport::Line("save failed %lu", GetLastError());
        return;
    }
    DWORD dwWritten = 0;
    // A partial write counts as a failure, since the reader compares the file's length with the
    // stored block size.
    BOOL bOK = WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &dwWritten, NULL) && dwWritten == bytes.size();
    CloseHandle(hFile);
    CHostReport::Line(bOK ? "saved %s" : "save failed %s", (LPCSTR)m_strStateFile);
}
