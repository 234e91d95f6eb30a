/*
 * Opens the portal page in a separate browser window. Open takes a browser from the injected
 * source or, without one, from COM, then shapes the window, builds the address from the configured
 * host, navigates and makes the window visible. Failures to create the browser or to navigate are
 * logged and come back as FALSE, while failures in shaping the window are ignored.
 */
#include "PortalPageOpener.h"

#include <vector>

#include "LauncherSettings.h"
#include "TellholdClient.h"
#include "WclOwners.h"

namespace {

// Internet Explorer's application object and its browser interface.
const CLSID kInternetExplorer = {0x0002DF01, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};

class CComBrowserSource : public IWebBrowserSource {
public:
    IWebBrowser2* CreateBrowser() override
    {
        IWebBrowser2* pBrowser = nullptr;
        // COM must already be initialised on this thread, otherwise the call fails and Open
        // returns FALSE.
        const HRESULT hr = CoCreateInstance(kInternetExplorer, nullptr, CLSCTX_SERVER, kWebBrowser2,
                                            reinterpret_cast<void**>(&pBrowser));
        if (FAILED(hr)) {
            CTellholdClient::Log("CPortalPageOpener", "WidgetManager\\PortalPageOpener", __LINE__, "no browser", "",
                                 (int)hr);
            return nullptr;
        }
        return pBrowser;
    }
};

}  // namespace

CPortalPageOpener::CPortalPageOpener(IWebBrowserSource* pSource) : m_pSource(pSource)
{
}

CString CPortalPageOpener::BuildAddress(LPCSTR pszHost)
{
    CString strAddress;
    // A NULL host is replaced by an empty string because %s needs a valid pointer.
    strAddress.Format("http://%s%s", pszHost ? pszHost : "", PORTAL_PAGE_PATH);
    return strAddress;
}

POINT CPortalPageOpener::CentredOrigin(int cxScreen, int cyScreen)
{
    // On a 1024 x 768 screen this gives 512 - 363 = 149 and 384 - 259 = 125. On a screen smaller
    // than the page the origin turns negative: a width of 640 gives 320 - 363 = -43.
    POINT pt = {cxScreen / 2 - PORTAL_PAGE_WIDTH / 2, cyScreen / 2 - PORTAL_PAGE_HEIGHT / 2};
    return pt;
}

BOOL CPortalPageOpener::Open()
{
    CComBrowserSource comSource;
    IWebBrowserSource& source = m_pSource ? *m_pSource : comSource;
    CComPtr<IWebBrowser2> browser(source.CreateBrowser());
    if (browser.IsNull()) return FALSE;

    ShapeWindow(browser.Get());
    CString strHost;
    CLauncherSettings::GetWidgetWebServer(strHost);
    const HRESULT hr = Navigate(browser.Get(), BuildAddress(strHost));
    // Done before the result is checked, so a failed navigation doesn't leave a hidden browser
    // running that the user can't close.
    browser->put_Visible(VARIANT_TRUE);
    if (FAILED(hr)) {
        CTellholdClient::Log("CPortalPageOpener", "WidgetManager\\PortalPageOpener", __LINE__, "Navigate", "", (int)hr);
    }
    return SUCCEEDED(hr);
}

void CPortalPageOpener::ShapeWindow(IWebBrowser2* pBrowser)
{
    pBrowser->put_Width(PORTAL_PAGE_WIDTH);
    pBrowser->put_Height(PORTAL_PAGE_HEIGHT);
    pBrowser->put_Resizable(VARIANT_TRUE);
    pBrowser->put_StatusBar(VARIANT_FALSE);
    // This property takes a plain int, unlike its neighbours, which take a VARIANT_BOOL.
    pBrowser->put_ToolBar(TRUE);
    pBrowser->put_MenuBar(VARIANT_FALSE);
    pBrowser->put_AddressBar(VARIANT_TRUE);

    SHANDLE_PTR hWindow = 0;
    // Without a window handle the size set above still stands, but the window is neither centred
    // nor made topmost.
    if (FAILED(pBrowser->get_HWND(&hWindow)) || !hWindow) return;
    const POINT pt = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ::SetWindowPos(reinterpret_cast<HWND>(hWindow), HWND_TOPMOST, pt.x, pt.y, PORTAL_PAGE_WIDTH, PORTAL_PAGE_HEIGHT,
                   SWP_SHOWWINDOW);
}

HRESULT CPortalPageOpener::Navigate(IWebBrowser2* pBrowser, LPCSTR pszAddress)
{
    // The length -1 makes the count include the ending NUL, so the buffer needs no extra element.
    // Zero means the address could not be converted.
    const int nChars = MultiByteToWideChar(CP_ACP, 0, pszAddress, -1, nullptr, 0);
    if (nChars <= 0) return E_INVALIDARG;
    std::vector<WCHAR> wide((size_t)nChars);
    MultiByteToWideChar(CP_ACP, 0, pszAddress, -1, wide.data(), nChars);
    // Navigate expects a BSTR, which carries its length in front of the text, so the plain wide
    // buffer can't be passed.
    CBstr address(wide.data());
    if (!address.Get()) return E_OUTOFMEMORY;
    // No flags, no target frame, no post data, no extra headers.
    VARIANT flags, frame, postData, headers;
    // An initialised VARIANT is VT_EMPTY, which stands for an argument left out. It owns nothing,
    // so no VariantClear is needed.
    VariantInit(&flags);
    VariantInit(&frame);
    VariantInit(&postData);
    VariantInit(&headers);
    return pBrowser->Navigate(address.Get(), &flags, &frame, &postData, &headers);
}
