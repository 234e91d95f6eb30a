// CPortalPageOpener: the bar's portal button (1006). It opens the operator's
// start page on the widget web server in a new Internet Explorer window of a
// fixed size, topmost in the middle of the screen, and then lets the browser
// go: the browser window lives on by itself. Without a browser nothing
// happens.
#pragma once
#include "Wcl.h"

#include <exdisp.h>

#define PORTAL_PAGE_PATH "/widget/handler/UserWebMain-Start"
#define PORTAL_PAGE_WIDTH 726
#define PORTAL_PAGE_HEIGHT 518

// Hands out new browser objects. The real source asks COM for Internet
// Explorer; a test hands out one that records what is asked of it.
class IWebBrowserSource {
public:
    virtual ~IWebBrowserSource() {}
    // A new browser holding one reference for the caller, or NULL.
    virtual IWebBrowser2* CreateBrowser() = 0;
};

class CPortalPageOpener {
public:
    // pSource NULL: Internet Explorer through COM (the calling thread must
    // be in an apartment, as the user-interface thread is). Not owned.
    explicit CPortalPageOpener(IWebBrowserSource* pSource = nullptr);

    // The bar's entry point: FALSE when no browser could be had or it
    // refused the address.
    BOOL Open();

    // "http://<host>/widget/handler/UserWebMain-Start".
    static CString BuildAddress(LPCSTR pszHost);
    // The window's top-left corner that centres it on a screen of that size.
    static POINT CentredOrigin(int cxScreen, int cyScreen);

private:
    CPortalPageOpener(const CPortalPageOpener&) = delete;
    CPortalPageOpener& operator=(const CPortalPageOpener&) = delete;

    static void ShapeWindow(IWebBrowser2* pBrowser);
    static HRESULT Navigate(IWebBrowser2* pBrowser, LPCSTR pszAddress);

    IWebBrowserSource* m_pSource;
};
