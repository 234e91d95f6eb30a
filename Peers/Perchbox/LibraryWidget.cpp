/*
 * Adapts a widget object made by the widget library to the interface the container drives, passing
 * calls to the object itself or through the library wrapper. Saved state travels as hexadecimal
 * text: the fixed record first, then the bytes of the widget's extra block. LoadSetting only
 * decodes and keeps that record; CreateWidget hands it over once the window exists, so LoadSetting
 * has to come first. A close-all block is checked against the process heap before its name is
 * read.
 */
#include "LibraryWidget.h"

#include "PeerLog.h"

#include <string.h>

namespace {

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// High digit first, two characters a byte: 0x4E gives kHex[4] and kHex[14], the text 4E, which
// DecodeState rebuilds as 4 << 4 | 14.
void AppendHex(std::string* pText, const BYTE* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        pText->push_back(kHex[p[i] >> 4]);
        pText->push_back(kHex[p[i] & 0x0F]);
    }
}

}  // namespace

CLibraryWidget::CLibraryWidget(std::unique_ptr<CWidgetLibrary> library, CAbsWidget* pWidget)
    : m_library(std::move(library)), m_pWidget(pWidget), m_bRestore(false), m_restore()
{
}

CLibraryWidget::~CLibraryWidget()
{
    // The object's code lives in the library: it goes before the library.
    delete m_pWidget;
    m_pWidget = NULL;
    m_library.reset();
}

BOOL CLibraryWidget::CreateWidget(HWND hNotifyWnd)
{
    if (!m_pWidget->CreateWidget(hNotifyWnd, WS_EX_TOOLWINDOW, 0, -1, -1, NULL)) return FALSE;
    if (m_bRestore) {
        // The copy's pointer borrows m_restoreExtra's bytes, because DecodeState left the record's
        // own pointer NULL. The flag is cleared afterwards so the record is applied once.
        _WIDGET_STATE_INFO_ info = m_restore;
        info.pExtra = m_restoreExtra.empty() ? NULL : m_restoreExtra.data();
        m_library->LoadSetting(m_pWidget, &info);
        m_bRestore = false;
    }
    return TRUE;
}

HWND CLibraryWidget::GetHwnd() const
{
    return m_pWidget->m_hWnd;
}

void CLibraryWidget::DestroyWidget()
{
    if (m_pWidget->m_hWnd && IsWindow(m_pWidget->m_hWnd)) ::DestroyWindow(m_pWidget->m_hWnd);
}

void CLibraryWidget::SetID(const char* pszUserId)
{
    m_library->SetID(m_pWidget, pszUserId ? pszUserId : "");
}

void CLibraryWidget::SetWidgetCount(int nCount)
{
    m_library->SetWidgetCount(m_pWidget, nCount);
}

void CLibraryWidget::SetNetworkState(int nState)
{
    m_pWidget->SetNetworkState(nState);
}

std::string CLibraryWidget::SaveSetting() const
{
    if (!m_pWidget->m_hWnd || !IsWindow(m_pWidget->m_hWnd)) return std::string();
    _WIDGET_STATE_INFO_ info = {};
    m_library->SaveSetting(m_pWidget, &info);
    BYTE* pExtra = static_cast<BYTE*>(info.pExtra);
    const int nExtra = (pExtra && info.nExtraSize > 0) ? info.nExtraSize : 0;
    // The pointer means nothing in a later run: the block's bytes follow the record.
    info.pExtra = NULL;
    // Written back even when it becomes 0, so the size in the record equals the number of bytes
    // that follow, which DecodeState compares.
    info.nExtraSize = nExtra;
    std::string text;
    text.reserve(2 * (sizeof(info) + nExtra));
    AppendHex(&text, reinterpret_cast<const BYTE*>(&info), sizeof(info));
    if (nExtra) AppendHex(&text, pExtra, (size_t)nExtra);
    // Made by the library's new[] for a BYTE block; both sides share the runtime's heap.
    delete[] pExtra;
    return text;
}

BOOL CLibraryWidget::DecodeState(const std::string& state, _WIDGET_STATE_INFO_* pInfo, std::vector<BYTE>* pExtra)
{
    if (state.size() % 2 != 0 || state.size() < 2 * sizeof(*pInfo)) return FALSE;
    std::vector<BYTE> bytes(state.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int hi = HexValue(state[2 * i]);
        const int lo = HexValue(state[2 * i + 1]);
        if (hi < 0 || lo < 0) return FALSE;
        bytes[i] = (BYTE)(hi << 4 | lo);
    }
    memcpy(pInfo, bytes.data(), sizeof(*pInfo));
    // The text may come from a file, so the strings are ended here whatever bytes they held.
    pInfo->szName[sizeof(pInfo->szName) - 1] = '\0';
    pInfo->szID[sizeof(pInfo->szID) - 1] = '\0';
    pInfo->szVersion[sizeof(pInfo->szVersion) - 1] = '\0';
    pInfo->pExtra = NULL;
    pExtra->clear();
    const size_t rest = bytes.size() - sizeof(*pInfo);
    // A block is accepted only when its stated size is exactly what follows the record; with a
    // size of 10 and 8 bytes left, the record is still used but without a block.
    if (pInfo->nExtraSize > 0 && (size_t)pInfo->nExtraSize == rest) {
        pExtra->assign(bytes.begin() + sizeof(*pInfo), bytes.end());
    } else {
        pInfo->nExtraSize = 0;
    }
    return TRUE;
}

void CLibraryWidget::LoadSetting(const std::string& state)
{
    // Text that fails to decode also cancels a record kept by an earlier call.
    m_bRestore = DecodeState(state, &m_restore, &m_restoreExtra) != FALSE;
    if (!m_bRestore) PeerLog("state not a record (%lu characters)", (unsigned long)state.size());
}

BOOL CLibraryWidget::TakeHeapBlockName(WPARAM wParam, LPARAM lParam, std::string* pName)
{
    void* pBlock = reinterpret_cast<void*>(wParam);
    if (!pBlock || lParam != WIDGET_CLOSEALL_SIZE) return FALSE;
    HANDLE hHeap = GetProcessHeap();
    // HeapSize is only meaningful for a real block of this heap, so validation comes first; lParam
    // is just the sender's claim, hence the check of the actual size.
    if (!HeapValidate(hHeap, 0, pBlock)) return FALSE;
    if (HeapSize(hHeap, 0, pBlock) != (SIZE_T)WIDGET_CLOSEALL_SIZE) return FALSE;
    const char* pszName = static_cast<const char*>(pBlock);
    *pName = std::string(pszName, strnlen(pszName, WIDGET_CLOSEALL_SIZE - 1));
    HeapFree(hHeap, 0, pBlock);
    return TRUE;
}

BOOL CLibraryWidget::TakeCloseAllName(WPARAM wParam, LPARAM lParam, std::string* pName)
{
    return TakeHeapBlockName(wParam, lParam, pName);
}

BOOL CLibraryWidget::PreTranslate(MSG* pMsg)
{
    HWND hWnd = m_pWidget->m_hWnd;
    if (!hWnd || !IsWindow(hWnd)) return FALSE;
    return m_library->PreTranslate(hWnd, pMsg);
}
