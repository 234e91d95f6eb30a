// The one widget a container hosts, as the container drives it: a widget of
// the widget library (LibraryWidget.cpp), or the plain window of
// PlainWidget.cpp for a widget whose class the library does not build yet or
// when no library is installed beside the container.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

class IHostedWidget {
public:
    virtual ~IHostedWidget() {}

    // Creates the widget's top-level window; hNotifyWnd (the container's
    // window) receives ID_WIDGET_NEW and WM_WIDGET_CLOSEALL. The widget posts
    // WM_QUIT when it ends (closed by the user or by WM_CLOSE).
    virtual BOOL CreateWidget(HWND hNotifyWnd) = 0;
    virtual HWND GetHwnd() const = 0;
    virtual void DestroyWidget() = 0;

    virtual void SetID(const char* pszUserId) = 0;
    virtual void SetWidgetCount(int nCount) = 0;
    virtual void SetNetworkState(int nState) = 0;

    // The widget's state as one line of text, and back.
    virtual std::string SaveSetting() const = 0;
    virtual void LoadSetting(const std::string& state) = 0;

    // The name in a close-all block (wParam, lParam of WM_WIDGET_CLOSEALL)
    // when it is a block this widget's side posted; the block is freed then.
    // FALSE, with nothing freed, for anything else: any process may post it.
    virtual BOOL TakeCloseAllName(WPARAM wParam, LPARAM lParam, std::string* pName) = 0;

    // The widget's pre-translation of a message taken by the container's
    // loop; TRUE when it was taken and must not be dispatched.
    virtual BOOL PreTranslate(MSG* pMsg) = 0;
};

// The widget of that name (identifier: the widget table's GUID text, may be
// empty); NULL, with the reason in *pWhy, when there is none.
IHostedWidget* CreateHostedWidget(const char* pszName, const char* pszIdentifier, std::string* pWhy);
// Whether the widget of that name needs a portal login.
BOOL WidgetNeedsLogin(const char* pszName);
