#include "SystemTray.h"

#include "PopupMessageDlg.h"

namespace {

// The record the shell gets is the Windows 2000 layout, whatever the SDK's
// structure has grown to since.
const DWORD kNotifyIconSize = 488;
static_assert(NOTIFYICONDATAA_V2_SIZE == 488, "the Windows 2000 tray record is 488 bytes");

const UINT_PTR kRetryTimer = 1;

const char kUpdateItemText[] = "Tarvo NAVREL Launcher 업데이트";

// Positions in the tray popup as the resource has it.
const UINT kPosHide = 1;
const UINT kPosAllWidgets = 3;
const UINT kPosRunningWidgets = 4;

// Sent to every top-level window when the shell (re)starts.
const UINT g_nTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");

BOOL IsShellWithTray()
{
    OSVERSIONINFOA vi;
    ZeroMemory(&vi, sizeof(vi));
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (!GetVersionExA(&vi)) return FALSE;
    return vi.dwMajorVersion >= 4;
}

}  // namespace

CSystemTray::CSystemTray()
    : m_bBarVisible(TRUE),
      m_bIconAdded(FALSE),
      m_hOwner(nullptr),
      m_pOwner(nullptr),
      m_pfnNotify(Shell_NotifyIconA),
      m_bRetrying(FALSE),
      m_bMenuOpen(FALSE)
{
    ZeroMemory(&m_nid, sizeof(m_nid));
}

CSystemTray::~CSystemTray()
{
    RemoveIcon();
    if (m_hWnd) DestroyWindow();
}

BOOL CSystemTray::Create(HWND hOwner, ITrayOwner* pOwner, UINT uCallbackMessage, LPCSTR pszTip, HICON hIcon,
                         UINT nMenuId)
{
    if (!IsShellWithTray()) return FALSE;
    if (m_hWnd) return m_bIconAdded;
    m_hOwner = hOwner;
    m_pOwner = pOwner;
    if (!CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;

    ZeroMemory(&m_nid, sizeof(m_nid));
    m_nid.cbSize = kNotifyIconSize;
    m_nid.hWnd = m_hWnd;
    m_nid.uID = nMenuId;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = uCallbackMessage;
    m_nid.hIcon = hIcon;
    lstrcpynA(m_nid.szTip, pszTip ? pszTip : "", 128);

    m_bIconAdded = AddIcon();
    // The shell may not be up yet (an early start with the session).
    if (!m_bIconAdded && SetTimer(kRetryTimer, TRAY_RETRY_MS, nullptr)) m_bRetrying = TRUE;
    return m_bIconAdded;
}

BOOL CSystemTray::AddIcon()
{
    if (!m_pfnNotify || !m_nid.hWnd) return FALSE;
    if (m_pfnNotify(NIM_ADD, &m_nid)) return TRUE;
    // An add that timed out in a busy shell may still have landed.
    return m_pfnNotify(NIM_MODIFY, &m_nid);
}

void CSystemTray::RemoveIcon()
{
    if (m_bRetrying && m_hWnd) KillTimer(kRetryTimer);
    m_bRetrying = FALSE;
    if (m_bIconAdded && m_pfnNotify) m_pfnNotify(NIM_DELETE, &m_nid);
    m_bIconAdded = FALSE;
    // A later announcement of the shell must not bring it back.
    m_nid.hWnd = nullptr;
}

void CSystemTray::OnRetryTimer()
{
    if (!m_bIconAdded) m_bIconAdded = AddIcon();
    if (m_bIconAdded) {
        KillTimer(kRetryTimer);
        m_bRetrying = FALSE;
    }
}

void CSystemTray::OnTaskbarCreated()
{
    // A restarted shell has forgotten every icon.
    if (!m_nid.hWnd) return;
    m_bIconAdded = AddIcon();
    if (!m_bIconAdded && !m_bRetrying && SetTimer(kRetryTimer, TRAY_RETRY_MS, nullptr)) m_bRetrying = TRUE;
}

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_nid.uCallbackMessage && message == m_nid.uCallbackMessage) return OnTrayNotification(wParam, lParam);
    if (g_nTaskbarCreated && message == g_nTaskbarCreated) {
        OnTaskbarCreated();
        return 0;
    }
    if (message == WM_TIMER && wParam == kRetryTimer) {
        OnRetryTimer();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CSystemTray::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    if (wParam != m_nid.uID) return 0;
    switch (LOWORD(lParam)) {
    case WM_RBUTTONUP:
        return OnRightButtonUp();
    case WM_LBUTTONDBLCLK:
        OnDoubleClick();
        return 1;
    default:
        return 1;
    }
}

HMENU CSystemTray::LoadTrayMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(m_nid.uID)) return nullptr;
    return menu.Detach();
}

LRESULT CSystemTray::OnRightButtonUp()
{
    // The icon keeps reporting clicks while its menu is up.
    if (m_bMenuOpen) return 1;
    CMenu menu;
    if (!menu.Attach(LoadTrayMenu())) return 0;
    HMENU hTray = ::GetSubMenu(menu, 1);
    if (!hTray || !m_hOwner || !m_pOwner) return 0;

    POINT pt = {0, 0};
    GetCursorPos(&pt);
    BuildTrayMenu(hTray, m_bBarVisible, m_pOwner);

    // Without the owner in front the menu would not close when the user
    // clicks elsewhere.
    ::SetForegroundWindow(m_hOwner);
    m_bMenuOpen = TRUE;
    ::TrackPopupMenu(hTray, TPM_CENTERALIGN | TPM_BOTTOMALIGN, pt.x, pt.y, 0, m_hOwner, nullptr);
    m_bMenuOpen = FALSE;
    // Lets the menu close properly when it is shown again.
    ::PostMessageA(m_hOwner, WM_NULL, 0, 0);
    m_pOwner->OnTrayMenuShown();
    return 1;
}

void CSystemTray::OnDoubleClick()
{
    if (!m_hOwner || !m_pOwner) return;
    ::SetForegroundWindow(m_hOwner);
    m_pOwner->OnTrayOpen();
    m_bBarVisible = TRUE;
}

void CSystemTray::BuildTrayMenu(HMENU hTray, BOOL bBarVisible, ITrayMenuSource* pSource)
{
    if (!hTray) return;
    SetMenuDefaultItem(hTray, 0, TRUE);
    UINT nShift = 0;
    if (!bBarVisible && DeleteMenu(hTray, kPosHide, MF_BYPOSITION)) nShift = 1;
    if (pSource) {
        HMENU hAll = GetSubMenu(hTray, kPosAllWidgets - nShift);
        if (hAll) pSource->FillWidgetMenu(TRAY_FILL_ALL_WIDGETS, hAll, 0);
        HMENU hRunning = GetSubMenu(hTray, kPosRunningWidgets - nShift);
        if (hRunning) pSource->FillWidgetMenu(TRAY_FILL_RUNNING_WIDGETS, hRunning, TRUE);
        if (pSource->IsUpdateOffered()) {
            InsertMenuA(hTray, 0, MF_BYPOSITION | MF_STRING, IDM_LAUNCHER_UPDATE, kUpdateItemText);
            InsertMenuA(hTray, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        }
    }
}
