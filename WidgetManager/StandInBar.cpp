/*
 * Setter calls store the values worth showing and pass a text line to Record, which traces it and
 * invalidates the window if there is one. The repaint then happens later, when WM_PAINT reaches
 * OnPaint through WndProc and OnMessage. Setters also work before CreateBar or after DestroyBar:
 * the line is traced, and stored values appear at the next paint. The exit command and closing
 * only post the quit message, so the window lives until DestroyBar or the destructor.
 */
#include "StandInBar.h"

#include <new>

namespace {

const char kClassName[] = "NavrelLauncherStandInBar";

BOOL RegisterBarClass(HINSTANCE hInst)
{
    WNDCLASSA wc;
    // A class can be registered only once per module, so a second bar, or one created again after
    // DestroyBar, reuses the existing class.
    if (GetClassInfoA(hInst, kClassName, &wc)) return TRUE;
    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = DefWindowProcA;  // replaced per window in CreateBar
    wc.hInstance = hInst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

CStandInBar::CStandInBar() : m_hWnd(nullptr), m_nRssi(-2), m_dwTick(0), m_nLogin(0)
{
}

CStandInBar::~CStandInBar()
{
    DestroyBar();
}

ILauncherBar* CStandInBar::Create(CMainDlg*)
{
    return new (std::nothrow) CStandInBar();
}

BOOL CStandInBar::CreateBar()
{
    if (m_hWnd) return TRUE;
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    if (!RegisterBarClass(hInst)) return FALSE;
    HWND hWnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, LAUNCHER_BAR_TITLE,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 40, 320, 120, nullptr, nullptr, hInst, nullptr);
    if (!hWnd) return FALSE;
    // The object is linked to its window only from here on, so no message
    // reaches a half-made object.
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)this);
    SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)WndProc);
    // Must be set before the window is shown: ShowWindow and UpdateWindow send messages
    // synchronously, and OnMessage and OnPaint use m_hWnd.
    m_hWnd = hWnd;
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hWnd);
    Record("CreateBar");
    return TRUE;
}

void CStandInBar::DestroyBar()
{
    if (!m_hWnd) return;
    HWND hWnd = m_hWnd;
    // Cleared first, so a repeated call returns at once and the final Record does not invalidate a
    // destroyed window.
    m_hWnd = nullptr;
    // DestroyWindow sends messages while it runs; with the procedure put back, they no longer
    // reach this object.
    SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)DefWindowProcA);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(hWnd);
    Record("DestroyBar");
}

void CStandInBar::SetBarMode(int nMode, BOOL bAtCursor)
{
    CString s;
    s.Format("SetBarMode %d %d", nMode, bAtCursor);
    Record(s);
}

void CStandInBar::SetLoginState(int nState, BOOL bNotify)
{
    m_nLogin = nState;
    CString s;
    s.Format("SetLoginState %d %d", nState, bNotify);
    Record(s);
}

void CStandInBar::SetRssiLevel(int nLevel, BOOL bStore)
{
    // Without bStore the level is only traced: after (17, TRUE) and then (5, FALSE) the bar still
    // shows 17.
    if (bStore) m_nRssi = nLevel;
    CString s;
    s.Format("SetRssiLevel %d %d", nLevel, bStore);
    Record(s);
}

void CStandInBar::SetNetworkState(DWORD dwTick)
{
    m_dwTick = dwTick;
    CString s;
    s.Format("SetNetworkState %lu", (unsigned long)dwTick);
    Record(s);
}

void CStandInBar::SetStatusText(CString strText)
{
    m_strStatus = strText;
    CString s;
    s.Format("SetStatusText %s", (LPCSTR)strText);
    Record(s);
}

void CStandInBar::SetStripStarting(BOOL bStarting)
{
    CString s;
    s.Format("SetStripStarting %d", bStarting);
    Record(s);
}

void CStandInBar::Record(LPCSTR pszLine)
{
    m_trace.Record(pszLine);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CALLBACK CStandInBar::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CStandInBar* self = reinterpret_cast<CStandInBar*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    // A window without an object pointer gets default handling.
    if (!self) return DefWindowProcA(hWnd, msg, wParam, lParam);
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT CStandInBar::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_LAUNCHER_OPEN) {
            OnOpen();
            return 0;
        }
        if (LOWORD(wParam) == IDM_LAUNCHER_EXIT) {
            Record("Exit");
            PostQuitMessage(0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing the bar ends the launcher, as its exit command does.
        Record("Exit");
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        // OnPaint must call BeginPaint even with nothing to draw, since it validates the window;
        // otherwise WM_PAINT would keep coming.
        OnPaint();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

void CStandInBar::OnOpen()
{
    Record("Open");
    ShowWindow(m_hWnd, SW_SHOW);
    SetForegroundWindow(m_hWnd);
}

void CStandInBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    // Negative amounts shrink the rectangle, leaving a margin of 8 pixels left and right and 6 at
    // top and bottom.
    InflateRect(&rc, -8, -6);
    CString text;
    text.Format("%s\r\n신호: %d  연결: %lu  로그인: %d\r\n%s", LAUNCHER_BAR_TITLE, m_nRssi, (unsigned long)m_dwTick,
                m_nLogin, (LPCSTR)m_strStatus);
    SetBkMode(hdc, TRANSPARENT);
    // DT_NOPREFIX draws an ampersand in the status text as it is, instead of underlining the next
    // character.
    DrawTextA(hdc, text, text.GetLength(), &rc, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    EndPaint(m_hWnd, &ps);
}
