// The one widget a container hosts, as the container drives it. The plain
// window of PlainWidget.cpp stands behind it today; a widget made by the
// widget library (CAbsWidget::CreateInstanceFromID or FromName, then SetID,
// CreateWidget, SetWidgetCount, SetNetworkState, SaveSetting, LoadSetting)
// can take its place by implementing this interface and CreateHostedWidget.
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

    // TRUE when p is the close-all block this widget posted and has not yet
    // been claimed; the caller then owns it (delete[]).
    virtual BOOL ClaimCloseAllBlock(void* p) = 0;
};

// The widget of that name (identifier: the widget table's GUID text, may be
// empty); NULL when there is none of that name.
IHostedWidget* CreateHostedWidget(const char* pszName, const char* pszIdentifier);
// Whether the widget of that name needs a portal login.
BOOL WidgetNeedsLogin(const char* pszName);
