// CSystemTray: the launcher's icon in the taskbar's notification area. A
// hidden window of its own receives the icon's callback message and turns a
// double-click into "open the bar" and a right-click into the tray menu (the
// second popup of the menu resource), shaped for the moment by the bar that
// owns the icon. The icon comes back when the shell restarts, and while the
// shell refuses it (not up yet) it is tried again on a timer.
#pragma once
#include "Wcl.h"

#ifndef WM_TRAY_NOTIFY
#define WM_TRAY_NOTIFY (WM_USER + 1004)
#endif

// What the bar passes to Create.
#define TRAY_MENU_ID 130
#define TRAY_ICON_ID 128
#define TRAY_TIP_TEXT "Tarvo NAVREL Launcher"

// Kinds of widget list the bar fills into a popup (its FillWidgetMenu).
#define TRAY_FILL_ALL_WIDGETS 0
#define TRAY_FILL_RUNNING_WIDGETS 1

// How often a refused icon is offered to the shell again.
#define TRAY_RETRY_MS 1000

// What the tray menu needs from the bar for one showing.
class ITrayMenuSource {
public:
    virtual ~ITrayMenuSource() {}
    // Adds the widget items of nKind to hMenu (for the running widgets nArg
    // is the separator flag).
    virtual void FillWidgetMenu(int nKind, HMENU hMenu, int nArg) = 0;
    // The main window has decided that an update waits for the user.
    virtual BOOL IsUpdateOffered() const = 0;
};

// The bar as the icon's owner: the menu's contents plus what the icon's
// clicks do to the bar.
class ITrayOwner : public ITrayMenuSource {
public:
    // The tray menu was shown (a running-widget item now shows that widget).
    virtual void OnTrayMenuShown() = 0;
    // A double-click on the icon: dock or float the bar again as its mode says.
    virtual void OnTrayOpen() = 0;
};

class CSystemTray : public CWnd {
public:
    CSystemTray();
    // Removes the icon and destroys the hidden window.
    ~CSystemTray() override;

    // Adds the icon; hOwner receives the menu's commands and is brought to
    // the foreground, pOwner shapes the menu. FALSE when the icon is not in
    // the notification area (yet: a refused icon is retried).
    BOOL Create(HWND hOwner, ITrayOwner* pOwner, UINT uCallbackMessage, LPCSTR pszTip, HICON hIcon, UINT nMenuId);
    void RemoveIcon();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // wParam the icon's id, lParam the mouse message.
    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

    // Shapes the tray popup of the loaded menu for one showing: item 0 the
    // default, the hide item gone while the bar is hidden, the widget lists
    // filled in, and the update item with a separator on top while one waits.
    static void BuildTrayMenu(HMENU hTray, BOOL bBarVisible, ITrayMenuSource* pSource);

    // Seam for the shell's call (Shell_NotifyIconA by default): a test plays
    // a shell that is not up yet.
    typedef BOOL(WINAPI* NotifyIconCall)(DWORD dwMessage, PNOTIFYICONDATAA pData);
    void SetNotifyIconCall(NotifyIconCall pfn) { m_pfnNotify = pfn; }

    BOOL IsIconAdded() const { return m_bIconAdded; }

    // Cleared by the bar's hide command, set by its open command and by a
    // double-click on the icon.
    BOOL m_bBarVisible;

protected:
    // The menu resource whose second popup is the tray menu; NULL when it
    // cannot be loaded.
    virtual HMENU LoadTrayMenu();

    BOOL m_bIconAdded;
    NOTIFYICONDATAA m_nid;

private:
    CSystemTray(const CSystemTray&) = delete;
    CSystemTray& operator=(const CSystemTray&) = delete;

    BOOL AddIcon();
    void OnRetryTimer();
    void OnTaskbarCreated();
    LRESULT OnRightButtonUp();
    void OnDoubleClick();

    HWND m_hOwner;
    ITrayOwner* m_pOwner;
    NotifyIconCall m_pfnNotify;
    BOOL m_bRetrying;
    BOOL m_bMenuOpen;
};
