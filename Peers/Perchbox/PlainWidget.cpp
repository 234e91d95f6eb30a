/*
 * Shows a hosted widget as one small popup window whose owning object travels in the window's user
 * data. CreateWidget makes the window, WndProc finds the object again for each message, and
 * OnMessage sorts out commands, closing and painting. The setters store a value and ask for a
 * repaint, so OnPaint is the one place that draws it. Close-all posts a heap block to the notify
 * window, and m_pCloseAllBlock records that this object still owns it until TakeCloseAllName
 * claims it.
 */
#include "PlainWidget.h"

#include "ContainerProtocol.h"
#include "PeerLog.h"

#include <stdio.h>
#include <string.h>

namespace {

const char kClassName[] = "PerchboxWidget";

}  // namespace

CPlainWidget::CPlainWidget(const char* pszName, const char* pszIdentifier)
    : m_name(pszName),
      m_identifier(pszIdentifier),
      m_hWnd(nullptr),
      m_hNotifyWnd(nullptr),
      m_nCount(0),
      m_nNetworkState(0),
      m_x(-1),
      m_y(-1),
      m_pCloseAllBlock(nullptr)
{
}

CPlainWidget::~CPlainWidget()
{
    // The window goes while the members still exist, because its last messages come back into this
    // object through WndProc.
    DestroyWidget();
    // A block posted but never claimed is still owned here; after a claim the pointer is null and
    // this does nothing.
    delete[] m_pCloseAllBlock;
}

BOOL CPlainWidget::CreateWidget(HWND hNotifyWnd)
{
    m_hNotifyWnd = hNotifyWnd;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    // A negative coordinate means that no saved position was loaded. Process id 100 gives x = 40 +
    // 4 * 40 = 200 and y = 40 + 2 * 30 = 100.
    if (m_x < 0 || m_y < 0) {
        // Spread the containers a little so their windows do not all overlap.
        m_x = 40 + (int)(GetCurrentProcessId() % 12) * 40;
        m_y = 40 + (int)(GetCurrentProcessId() % 7) * 30;
    }
    m_hWnd = CreateWindowExA(0, kClassName, m_name.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, m_x, m_y,
                             220, 110, nullptr, nullptr, wc.hInstance, this);
    return m_hWnd != nullptr;
}

void CPlainWidget::DestroyWidget()
{
    // WM_NCDESTROY clears m_hWnd during this call, so calling again does nothing.
    if (m_hWnd) DestroyWindow(m_hWnd);
}

void CPlainWidget::SetID(const char* pszUserId)
{
    m_userId = pszUserId ? pszUserId : "";
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPlainWidget::SetWidgetCount(int nCount)
{
    m_nCount = nCount;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPlainWidget::SetNetworkState(int nState)
{
    m_nNetworkState = nState;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

std::string CPlainWidget::SaveSetting() const
{
    int x = m_x, y = m_y;
    RECT rc;
    // Moves are not tracked in m_x and m_y, so the live window's place wins and the stored pair
    // serves only when there is no window.
    if (m_hWnd && GetWindowRect(m_hWnd, &rc)) {
        x = rc.left;
        y = rc.top;
    }
    char buf[32];
    _snprintf(buf, sizeof(buf), "%d,%d", x, y);
    buf[sizeof(buf) - 1] = '\0';
    return buf;
}

void CPlainWidget::LoadSetting(const std::string& state)
{
    int x = -1, y = -1;
    // Both numbers must be present and not negative: "120,80" is taken, while "120" or the unset
    // "-1,-1" leaves the position as it was. It takes effect only if called before CreateWidget.
    if (sscanf(state.c_str(), "%d,%d", &x, &y) == 2 && x >= 0 && y >= 0) {
        m_x = x;
        m_y = y;
    }
}

BOOL CPlainWidget::TakeCloseAllName(WPARAM wParam, LPARAM lParam, std::string* pName)
{
    char* p = reinterpret_cast<char*>(wParam);
    // The pointer is compared before it is read, so only the block this object has outstanding
    // gets through. The null test matters because m_pCloseAllBlock is itself null when nothing is
    // outstanding.
    if (!p || p != m_pCloseAllBlock || lParam != CONTAINER_CLOSE_NAME_MAX) return FALSE;
    m_pCloseAllBlock = nullptr;
    *pName = std::string(p, strnlen(p, CONTAINER_CLOSE_NAME_MAX - 1));
    delete[] p;
    return TRUE;
}

LRESULT CALLBACK CPlainWidget::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The create parameter is the object passed to CreateWindowExA. m_hWnd is set here already,
    // since OnMessage uses it before that call returns.
    if (msg == WM_NCCREATE) {
        CREATESTRUCTA* pcs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pcs->lpCreateParams));
        static_cast<CPlainWidget*>(pcs->lpCreateParams)->m_hWnd = hWnd;
    }
    CPlainWidget* pThis = reinterpret_cast<CPlainWidget*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!pThis) return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        pThis->m_hWnd = nullptr;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    return pThis->OnMessage(msg, wParam, lParam);
}

LRESULT CPlainWidget::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        // As a widget does: the container's loop ends, the window goes.
        PeerLog("widget close");
        // The break lets DefWindowProcA destroy the window; the posted quit ends the loop
        // afterwards.
        PostQuitMessage(0);
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

void CPlainWidget::OnCommand(UINT nId)
{
    PeerLog("widget command %u", nId);
    switch (nId) {
    case ID_WIDGET_NEW:
        if (m_hNotifyWnd) SendMessageA(m_hNotifyWnd, WM_COMMAND, ID_WIDGET_NEW, (LPARAM)m_hWnd);
        break;
    case ID_WIDGET_CLOSEALL:
        OnCloseAll();
        break;
    default:
        break;
    }
}

void CPlainWidget::OnCloseAll()
{
    // The single pointer can track one block, so a repeated command is dropped until the first is
    // claimed.
    if (!m_hNotifyWnd || m_pCloseAllBlock) return;
    // The block is zero-filled and the copy stops one short, so the name stays terminated even
    // when it is cut.
    char* p = new char[CONTAINER_CLOSE_NAME_MAX]();
    strncpy(p, m_name.c_str(), CONTAINER_CLOSE_NAME_MAX - 1);
    // Recorded before posting, so a claim made as soon as the message arrives finds it.
    m_pCloseAllBlock = p;
    if (!PostMessageA(m_hNotifyWnd, WM_WIDGET_CLOSEALL, (WPARAM)p, CONTAINER_CLOSE_NAME_MAX)) {
        m_pCloseAllBlock = nullptr;
        delete[] p;
    }
}

void CPlainWidget::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    char text[400];
    _snprintf(text, sizeof(text), "%s\r\nid: %s\r\nrunning: %d  net: %d", m_name.c_str(), m_userId.c_str(), m_nCount,
              m_nNetworkState);
    text[sizeof(text) - 1] = '\0';
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    InflateRect(&rc, -6, -6);
    DrawTextA(hdc, text, -1, &rc, DT_LEFT | DT_TOP);
    EndPaint(m_hWnd, &ps);
}
