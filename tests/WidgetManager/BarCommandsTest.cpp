// Three of the bar's commands, each behind its one-call entry point: the
// portal page in a browser object (a recording one: Wine's renders nothing),
// the browser button with the prefix's browser key pointed at the recording
// stand-in, and what follows the settings dialog's OK, in the prefix's
// registry.
#include <gtest/gtest.h>

#include "BrowserStarter.h"
#include "ConfirmedSettings.h"
#include "LauncherBar.h"
#include "LauncherSettings.h"
#include "PortalPageOpener.h"
#include "TestSupport.h"

#include <stdio.h>

#include <string>
#include <vector>

using testsupport::PumpUntil;

namespace {

// QueryInterface below answers to these three ids besides IUnknown and IDispatch.
const IID kWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID kWebBrowserApp = {0x0002DF05, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kWebBrowser = {0xEAB22AC1, 0x30C1, 0x11CF, {0xA7, 0xEB, 0x00, 0x00, 0xC0, 0x5B, 0xAE, 0x0B}};

// Turns an address into ANSI text for the call log. A null BSTR becomes "(null)", so a log line
// can still be built, and the last byte of the buffer is kept out of the conversion so that it
// stays zero.
std::string Narrow(BSTR b)
{
    if (!b) return "(null)";
    char text[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, b, -1, text, sizeof(text) - 1, nullptr, nullptr);
    return text;
}

// Logs the type tag, not the value. VT_EMPTY is 0, so "flags=0" means that an empty VARIANT was
// passed, while a null pointer shows as "null".
std::string VariantKind(const VARIANT* v)
{
    return v ? std::to_string(v->vt) : "null";
}

// Fills in an interface method that the tests do not expect to be called. Such a call returns
// E_NOTIMPL and leaves no entry in the log, so a method whose use matters needs a real body
// instead.
#define NOT_USED(decl)                      \
    HRESULT STDMETHODCALLTYPE decl override \
    {                                       \
        return E_NOTIMPL;                   \
    }

// A browser object that records what is asked of it, in order, and whose
// window is a real one of this process (or none).
class RecordingWebBrowser : public IWebBrowser2 {
public:
    // A null hWnd makes get_HWND fail, and hrNavigate is what Navigate returns, so a test picks
    // the failing step here.
    RecordingWebBrowser(HWND hWnd, HRESULT hrNavigate) : m_hWnd(hWnd), m_hrNavigate(hrNavigate) {}

    std::vector<std::string> calls;
    // Starts at 1 for the reference that the receiver of the browser takes over. The tests expect
    // 0 at the end, which means the receiver gave back that one and whatever it added.
    LONG refs = 1;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kWebBrowser) ||
            IsEqualIID(riid, kWebBrowserApp) || IsEqualIID(riid, kWebBrowser2)) {
            *ppv = static_cast<IWebBrowser2*>(this);
            // The pointer handed out carries its own reference, which the caller has to release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)++refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The object lives on the test's stack, so the last release is logged instead of deleting
        // it. That puts the moment of release in order with the other calls.
        if (--refs == 0) calls.push_back("released");
        return (ULONG)refs;
    }
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override
    {
        if (n) *n = 0;
        return S_OK;
    }
    NOT_USED(GetTypeInfo(UINT, LCID, ITypeInfo**))
    NOT_USED(GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*))
    NOT_USED(Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*))
    // IWebBrowser
    NOT_USED(GoBack())
    NOT_USED(GoForward())
    NOT_USED(GoHome())
    NOT_USED(GoSearch())
    HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* frame, VARIANT* postData,
                                       VARIANT* headers) override
    {
        // Logged before the result is returned, so a refused address shows up in the log as well.
        calls.push_back("Navigate " + Narrow(url) + " flags=" + VariantKind(flags) + " frame=" + VariantKind(frame) +
                        " post=" + VariantKind(postData) + " headers=" + VariantKind(headers));
        return m_hrNavigate;
    }
    NOT_USED(Refresh())
    NOT_USED(Refresh2(VARIANT*))
    NOT_USED(Stop())
    NOT_USED(get_Application(IDispatch**))
    NOT_USED(get_Parent(IDispatch**))
    NOT_USED(get_Container(IDispatch**))
    NOT_USED(get_Document(IDispatch**))
    NOT_USED(get_TopLevelContainer(VARIANT_BOOL*))
    NOT_USED(get_Type(BSTR*))
    NOT_USED(get_Left(LONG*))
    HRESULT STDMETHODCALLTYPE put_Left(LONG v) override { return Put("Left", v); }
    NOT_USED(get_Top(LONG*))
    HRESULT STDMETHODCALLTYPE put_Top(LONG v) override { return Put("Top", v); }
    NOT_USED(get_Width(LONG*))
    HRESULT STDMETHODCALLTYPE put_Width(LONG v) override { return Put("Width", v); }
    NOT_USED(get_Height(LONG*))
    HRESULT STDMETHODCALLTYPE put_Height(LONG v) override { return Put("Height", v); }
    NOT_USED(get_LocationName(BSTR*))
    NOT_USED(get_LocationURL(BSTR*))
    NOT_USED(get_Busy(VARIANT_BOOL*))
    // IWebBrowserApp
    NOT_USED(Quit())
    NOT_USED(ClientToWindow(int*, int*))
    NOT_USED(PutProperty(BSTR, VARIANT))
    NOT_USED(GetProperty(BSTR, VARIANT*))
    NOT_USED(get_Name(BSTR*))
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR* pHwnd) override
    {
        // The request is logged even when it then fails for want of a window.
        calls.push_back("HWND");
        if (!pHwnd) return E_POINTER;
        *pHwnd = (SHANDLE_PTR)m_hWnd;
        return m_hWnd ? S_OK : E_FAIL;
    }
    NOT_USED(get_FullName(BSTR*))
    NOT_USED(get_Path(BSTR*))
    NOT_USED(get_Visible(VARIANT_BOOL*))
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL v) override { return Put("Visible", v); }
    NOT_USED(get_StatusBar(VARIANT_BOOL*))
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL v) override { return Put("StatusBar", v); }
    NOT_USED(get_StatusText(BSTR*))
    NOT_USED(put_StatusText(BSTR))
    NOT_USED(get_ToolBar(int*))
    HRESULT STDMETHODCALLTYPE put_ToolBar(int v) override { return Put("ToolBar", v); }
    NOT_USED(get_MenuBar(VARIANT_BOOL*))
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL v) override { return Put("MenuBar", v); }
    NOT_USED(get_FullScreen(VARIANT_BOOL*))
    NOT_USED(put_FullScreen(VARIANT_BOOL))
    // IWebBrowser2
    NOT_USED(Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*))
    NOT_USED(QueryStatusWB(OLECMDID, OLECMDF*))
    NOT_USED(ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*))
    NOT_USED(ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*))
    NOT_USED(get_ReadyState(READYSTATE*))
    NOT_USED(get_Offline(VARIANT_BOOL*))
    NOT_USED(put_Offline(VARIANT_BOOL))
    NOT_USED(get_Silent(VARIANT_BOOL*))
    NOT_USED(put_Silent(VARIANT_BOOL))
    NOT_USED(get_RegisterAsBrowser(VARIANT_BOOL*))
    NOT_USED(put_RegisterAsBrowser(VARIANT_BOOL))
    NOT_USED(get_RegisterAsDropTarget(VARIANT_BOOL*))
    NOT_USED(put_RegisterAsDropTarget(VARIANT_BOOL))
    NOT_USED(get_TheaterMode(VARIANT_BOOL*))
    NOT_USED(put_TheaterMode(VARIANT_BOOL))
    NOT_USED(get_AddressBar(VARIANT_BOOL*))
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL v) override { return Put("AddressBar", v); }
    NOT_USED(get_Resizable(VARIANT_BOOL*))
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL v) override { return Put("Resizable", v); }

private:
    // The recorded setters share this one log format. VARIANT_TRUE is -1, so a switch turned on
    // reads "Resizable=-1", whereas ToolBar takes a plain int and reads "ToolBar=1".
    HRESULT Put(const char* what, long value)
    {
        calls.push_back(std::string(what) + "=" + std::to_string(value));
        return S_OK;
    }

    // Not owned: the test that made the window destroys it.
    HWND m_hWnd;
    HRESULT m_hrNavigate;
};

#undef NOT_USED

// Hands out one browser, or none.
class OneBrowserSource : public IWebBrowserSource {
public:
    explicit OneBrowserSource(IWebBrowser2* pBrowser) : m_pBrowser(pBrowser) {}
    IWebBrowser2* CreateBrowser() override
    {
        // Counted even when there is no browser to give, so a test can tell one request from a
        // retry.
        ++asked;
        // The pointer is given away once, without an AddRef: the caller takes over the browser's
        // initial reference. A second call returns NULL.
        IWebBrowser2* p = m_pBrowser;
        m_pBrowser = nullptr;
        return p;
    }
    int asked = 0;

private:
    IWebBrowser2* m_pBrowser;
};

// A plain top-level window in the place of the browser's.
HWND MakeBrowserWindow()
{
    // Created without WS_VISIBLE. The recording put_Visible does not touch the window, so a window
    // found visible later was shown by the code under test.
    return CreateWindowExA(0, "STATIC", "browser", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Keeps the manager key's scoped registry tree as a member, so it is in place before a test body
// starts and lasts until the body has ended.
class PortalPage : public ::testing::Test {
protected:
    PortalPage() : m_manager(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER) {}
    testsupport::ScopedRegistryTree m_manager;
};

}  // namespace

// One full pass through Open: the registry supplies the host, the source supplies the browser, and
// the window ends up placed and shown.
TEST_F(PortalPage, OpensTheStartPageCentredTopmostAndLetsTheBrowserGo)
{
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, LAUNCHER_WIDGET_WEB_VALUE,
                                            "127.0.0.1:8080"));
    HWND hWnd = MakeBrowserWindow();
    ASSERT_NE(nullptr, hWnd);
    RecordingWebBrowser browser(hWnd, S_OK);
    OneBrowserSource source(&browser);
    EXPECT_TRUE(CPortalPageOpener(&source).Open());

    // Compared as a whole, so an added, dropped or reordered call fails the test. Size and bars
    // are set before the window is asked for, the page is requested before the browser is made
    // visible, and the release comes last.
    const std::vector<std::string> expected = {
        "Width=726",
        "Height=518",
        "Resizable=-1",
        "StatusBar=0",
        "ToolBar=1",
        "MenuBar=0",
        "AddressBar=-1",
        "HWND",
        "Navigate http://127.0.0.1:8080/widget/handler/UserWebMain-Start flags=0 frame=0 post=0 headers=0",
        "Visible=-1",
        "released",
    };
    EXPECT_EQ(expected, browser.calls);
    EXPECT_EQ(0, browser.refs);
    EXPECT_EQ(1, source.asked);

    // The screen of the test display is 1280 x 1024.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    // The offsets are half the browser's size: 726 / 2 = 363 and 518 / 2 = 259. On a 1280 x 1024
    // screen the window's corner is at 640 - 363 = 277 and 512 - 259 = 253.
    EXPECT_EQ(cx / 2 - 363, rc.left);
    EXPECT_EQ(cy / 2 - 259, rc.top);
    EXPECT_EQ(726, rc.right - rc.left);
    EXPECT_EQ(518, rc.bottom - rc.top);
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_NE(0, GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DestroyWindow(hWnd);
}

TEST_F(PortalPage, WithoutABrowserNothingHappens)
{
    // An empty source is asked once and Open returns FALSE; there is no second attempt.
    OneBrowserSource source(nullptr);
    EXPECT_FALSE(CPortalPageOpener(&source).Open());
    EXPECT_EQ(1, source.asked);
}

// A browser without a window is still sent to the page; one that refuses the
// address is still shown and let go.
TEST_F(PortalPage, ABrowserThatFailsAStepIsStillLetGo)
{
    // The result follows the navigation, not the window: a missing window still gives TRUE, a
    // refused address gives FALSE.
    const struct {
        const char* what;
        bool window;
        HRESULT navigate;
        BOOL opened;
    } cases[] = {
        {"no window", false, S_OK, TRUE},
        {"address refused", true, E_FAIL, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hWnd = c.window ? MakeBrowserWindow() : nullptr;
        RecordingWebBrowser browser(hWnd, c.navigate);
        OneBrowserSource source(&browser);
        EXPECT_EQ(c.opened, CPortalPageOpener(&source).Open());
        // The checks below count back from the end of the log. With fewer than three entries the
        // unsigned size() - 3 would wrap round, so the test stops here first.
        ASSERT_GE(browser.calls.size(), 3u);
        // A find result of 0 means that the entry starts with this text; the host after it does
        // not matter here.
        EXPECT_EQ(0u, browser.calls[browser.calls.size() - 3].find("Navigate http://"));
        EXPECT_EQ("Visible=-1", browser.calls[browser.calls.size() - 2]);
        EXPECT_EQ("released", browser.calls.back());
        EXPECT_EQ(0, browser.refs);
        if (hWnd) DestroyWindow(hWnd);
    }
}

// The host comes from the settings; a stored value that would make the
// address one of another server, or a path, gives way to the default.
TEST_F(PortalPage, HostIsTheStoredOneWhenItIsAPlainHostName)
{
    const std::string fallback = LAUNCHER_DEFAULT_WIDGET_WEB_SERVER;
    const struct {
        const char* stored;  // NULL: no value
        std::string host;
    } cases[] = {
        {nullptr, fallback},
        {"", fallback},
        {"widget.navrel.example", "widget.navrel.example"},
        {"127.0.0.1:8080", "127.0.0.1:8080"},
        {"evil.example/page?", fallback},
        {"user@evil.example", fallback},
        {"evil.example\\x", fallback},
        {"two words", fallback},
        {"host\r\nX-Injected: 1", fallback},
        {"호스트", fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Each round starts without the key, so the row with no stored value does not see the one
        // before it, whatever the order of the rows.
        testsupport::RegDeleteTree(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER);
        if (c.stored) {
            // Stored as REG_MULTI_SZ, so the getter has to accept that type for the plain host
            // names to come back.
            ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, LAUNCHER_WIDGET_WEB_VALUE,
                                                    c.stored, REG_MULTI_SZ));
        }
        CString host;
        CLauncherSettings::GetWidgetWebServer(host);
        EXPECT_EQ(c.host, (LPCSTR)host);
        // The address is built from the host just read, so a rejected value is shown to stay out
        // of the final URL too.
        EXPECT_STREQ(("http://" + c.host + "/widget/handler/UserWebMain-Start").c_str(),
                     (LPCSTR)CPortalPageOpener::BuildAddress(host));
    }
}

namespace {

// The test writes the browser's folder to this key's "Path" value, under HKEY_LOCAL_MACHINE.
const char kBrowserKey[] = "SOFTWARE\\Microsoft\\IE Setup\\Setup";

}  // namespace

TEST(BrowserButton, StartsTheInstalledBrowserShownAndNothingWhenNoneIsKnown)
{
    // The first Start below relies on this key naming no browser yet, so it has to run before
    // "Path" is written.
    testsupport::ScopedRegistryTree browserKey(HKEY_LOCAL_MACHINE, kBrowserKey);
    // Nothing known: nothing starts.
    EXPECT_FALSE(CBrowserStarter::Start());

    // A folder with a space in its name, so the path must arrive whole.
    const std::string dir = testsupport::ScratchDir("browser button");
    ASSERT_TRUE(
        CopyFileA((testsupport::BinDir() + "\\RecordingBrowser.exe").c_str(), (dir + "\\iexplore.exe").c_str(), FALSE));
    const std::string log = dir + "\\browser.log";
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kBrowserKey, "Path", dir));
    EXPECT_TRUE(CBrowserStarter::Start());
    // The started program runs as a process of its own, so its log is polled for up to 15 seconds.
    // The "show=" line is the last one expected, so once it is there the "argc=" line is too.
    ASSERT_TRUE(testsupport::WaitForLine(log, "show=", 15000)) << testsupport::ReadFileText(log);
    // The count of 0 shows that no part of the path, space included, was taken for an argument.
    // The second line shows that the window was asked for with SW_SHOW.
    EXPECT_EQ((std::vector<std::string>{"argc=0", "show=" + std::to_string(SW_SHOW)}), testsupport::ReadLines(log));

    // The key names a folder without the browser: nothing starts, nothing breaks.
    DeleteFileA(log.c_str());
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kBrowserKey, "Path", dir + "\\missing"));
    EXPECT_FALSE(CBrowserStarter::Start());
    EXPECT_FALSE(testsupport::FileExists(log));
}

TEST(BrowserButton, CommandLineIsThePathQuotedOrNothing)
{
    EXPECT_STREQ("\"C:\\Program Files\\Internet Explorer\\iexplore.exe\"",
                 (LPCSTR)CBrowserStarter::CommandLine("C:\\Program Files\\Internet Explorer\\iexplore.exe"));
    // An empty path or one with a quote, line break or tab yields an empty command line. A quote
    // inside the path would end the quoted part early: "C:\a" would be read as the program and the
    // rest as something else.
    for (const char* bad : {"", "C:\\a\"b\\iexplore.exe", "C:\\a\r\nb\\iexplore.exe", "C:\\a\tb\\iexplore.exe"}) {
        EXPECT_STREQ("", (LPCSTR)CBrowserStarter::CommandLine(bad)) << bad;
    }
    // A null path is treated like an empty one.
    EXPECT_STREQ("", (LPCSTR)CBrowserStarter::CommandLine(nullptr));
}

namespace {

// A bar that records its mode calls and, like the real bar, writes the word
// it ends with into the store; a failed dock turns auto-hide off.
class RecordingBar : public ILauncherBar {
public:
    // The settings are borrowed, not owned. They have to be the same object that is passed to
    // Apply, or the word written back here would not reach the store being saved.
    explicit RecordingBar(CLauncherSettings* pSettings) : m_pSettings(pSettings) {}
    BOOL CreateBar() override { return TRUE; }
    HWND GetBarHwnd() const override { return nullptr; }
    void DestroyBar() override {}
    void SetBarMode(int nMode, BOOL bAtCursor) override
    {
        char line[64];
        // The buffer is large enough: 8 hex digits and an 11-character int make a line of 33
        // characters.
        sprintf(line, "SetBarMode 0x%X %d", nMode, bAtCursor);
        calls.push_back(line);
        DWORD word = (DWORD)nMode;
        // Clears bits 4 to 7 and sets 0x20, leaving the low four bits alone: 0x13 becomes 0x03 and
        // then 0x23.
        if (dockFails) word = (word & ~0xF0u) | 0x20u;
        m_pSettings->m_nDeskBar = word;
    }
    // The calls from here on are logged as well, so one that Apply should not make would break the
    // exact comparison of the log.
    void SetLoginState(int, BOOL) override { calls.push_back("SetLoginState"); }
    void SetRssiLevel(int, BOOL) override { calls.push_back("SetRssiLevel"); }
    void SetNetworkState(DWORD) override { calls.push_back("SetNetworkState"); }
    void SetStatusText(CString) override { calls.push_back("SetStatusText"); }
    void SetStripStarting(BOOL) override { calls.push_back("SetStripStarting"); }

    std::vector<std::string> calls;
    bool dockFails = false;

private:
    CLauncherSettings* m_pSettings;
};

// Full path of the running test program, which is the program Apply enters for automatic start.
std::string ModulePath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

// Reads a value back from the registry itself, not from the settings object. A missing value,
// another type or a size other than 4 bytes gives 0xFFFFFFFF, which differs from the values the
// test expects.
DWORD StoredDword(const char* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, name, &type, &data) || type != REG_DWORD ||
        data.size() != 4)
        return 0xFFFFFFFF;
    return *reinterpret_cast<const DWORD*>(data.data());
}

}  // namespace

// Follows the data through Apply: the mode word goes from the settings to the bar, the bar may
// change it, and the result lands in the registry. The Run value is added or removed according to
// the automatic start setting.
TEST(ConfirmedSettings, BarTakesTheStoredModeAutoStartFollowsAndTheStoreIsSaved)
{
    testsupport::ScopedRegistryTree run(HKEY_CURRENT_USER, LAUNCHER_KEY_RUN);
    testsupport::ScopedRegistryTree manager(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER);
    CLauncherSettings settings;
    settings.Load();
    // The bar and Apply share this one settings object, so the bar's change to the mode word is
    // visible to the save.
    RecordingBar bar(&settings);

    // As the dialog leaves the store: docked at the top with auto-hide, start at log-on.
    settings.m_nDeskBar = 0x12;
    settings.m_bAutoStart = 1;
    EXPECT_TRUE(CConfirmedSettings::Apply(&bar, &settings));
    EXPECT_EQ((std::vector<std::string>{"SetBarMode 0x12 0"}), bar.calls);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(testsupport::RegReadRaw(HKEY_CURRENT_USER, LAUNCHER_KEY_RUN, LAUNCHER_RUN_VALUE, &type, &data));
    EXPECT_EQ((DWORD)REG_SZ, type);
    // The path is stored in quotes, so a folder name with spaces still reads as one program name.
    const std::string quoted = "\"" + ModulePath() + "\"";
    // The raw data of a REG_SZ value can include its closing zero. Going through c_str() cuts the
    // text there, so the comparison is of the text alone.
    EXPECT_EQ(quoted, std::string(data.begin(), data.end()).c_str());
    EXPECT_EQ(0x12u, StoredDword("DeskBar"));
    EXPECT_EQ(1u, StoredDword("AutoStart"));

    // The dock fails and the bar turns auto-hide off: the store keeps the
    // bar's word; no automatic start removes the value.
    bar.calls.clear();
    bar.dockFails = true;
    // Another edge than before, again with auto-hide, so the bar's log and the stored word cannot
    // be left over from the first half.
    settings.m_nDeskBar = 0x13;
    settings.m_bAutoStart = 0;
    EXPECT_TRUE(CConfirmedSettings::Apply(&bar, &settings));
    // The bar is asked once for the mode as stored; the failed dock does not lead to a second
    // call.
    EXPECT_EQ((std::vector<std::string>{"SetBarMode 0x13 0"}), bar.calls);
    // Reading has to fail here: the value written in the first half must be gone, not merely
    // empty.
    EXPECT_FALSE(testsupport::RegReadRaw(HKEY_CURRENT_USER, LAUNCHER_KEY_RUN, LAUNCHER_RUN_VALUE, &type, &data));
    // 0x23, not the requested 0x13, shows that the save comes after the bar's call. Saving first
    // would leave the registry with an auto-hide mode that the bar has given up.
    EXPECT_EQ(0x23u, StoredDword("DeskBar"));
    EXPECT_EQ(0u, StoredDword("AutoStart"));

    // Removing a value that is not there is no failure.
    EXPECT_TRUE(CConfirmedSettings::Apply(&bar, &settings));
}
