// Windows as objects on real windows: message-map dispatch, base and derived
// maps, reflection to child objects, the link's life and self-deleting
// windows, posted heap blocks and the message loop's PreTranslateMessage.
#include "Wcl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::PumpUntil;

namespace {

const UINT WM_PROBE_APP = WM_APP + 10;
const UINT WM_PROBE_DEFAULT = WM_APP + 11;
// The system hands out this number at run time, so it is a variable and is mapped with
// ON_REGISTERED_MESSAGE in place of ON_MESSAGE.
UINT s_probeRegistered = ::RegisterWindowMessageA("WclTest.ProbeRegistered");

const UINT IDC_PLAIN_BUTTON = 10;
const UINT IDC_REFLECT_BUTTON = 11;
const UINT IDC_REFLECT_STATIC = 12;
const UINT IDC_NOTIFIER = 13;
// Both ends belong to the range; a test sends the last id as well as one from the middle.
const UINT ID_MENU_FIRST = 200;
const UINT ID_MENU_LAST = 209;

CRect PopupRect()
{
    return CRect(10, 10, 210, 160);
}

// A child button that handles its own click (reflected by the parent).
class CReflectButton : public CButton {
public:
    // Borrowed from the parent and used without a null check, so it has to be set before the first
    // click can arrive.
    std::vector<std::string>* m_pLog = nullptr;

protected:
    afx_msg void OnReflectedClick() { m_pLog->push_back("child:clicked"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

// A child static that chooses its own colours.
class CColourStatic : public CStatic {
public:
    // The object owns the brush and hands out just the handle, so the brush stays valid for as
    // long as the control may paint with it.
    CBrush m_brush{RGB(1, 2, 3)};
    // The start value is none of the CTLCOLOR_ kinds, so a handler that did not run can be told
    // from one that did.
    UINT m_lastKind = 0xFFFF;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        m_lastKind = nCtlColor;
        pDC->SetTextColor(RGB(9, 8, 7));
        return (HBRUSH)m_brush.m_hObject;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// Records what its handlers see.
class CProbeWnd : public CWnd {
public:
    // The records of all handlers in the order they ran. Declared before the child objects, so it
    // is destroyed after them; m_reflect keeps a pointer to it.
    std::vector<std::string> log;
    CButton m_plain;
    CReflectButton m_reflect;
    CColourStatic m_static;

    bool Has(const std::string& entry) const
    {
        for (const std::string& e : log) {
            if (e == entry) return true;
        }
        return false;
    }
    // Visible only where a test needs painting: showing a window costs time here.
    BOOL CreateProbe(DWORD extraStyle = 0)
    {
        // A plain popup has no frame, so its client area is as large as the window itself, which
        // the size test relies on.
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "probe", WS_POPUP | extraStyle, PopupRect(), nullptr, 0);
    }

protected:
    // Both numbers are printed even when just one is given, which is why a timer with id 7 reads
    // "timer:7,0". Values are cut to int.
    static std::string Str(const char* name, long long a, long long b = 0)
    {
        char buf[96];
        wsprintfA(buf, "%s:%d,%d", name, (int)a, (int)b);
        return buf;
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        log.push_back(std::string("create:") + cs->lpszName);
        if (CWnd::OnCreate(cs) == -1) return -1;
        // Set before the button is created, so no click can reach it without a log.
        m_reflect.m_pLog = &log;
        m_plain.Create("plain", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), this, IDC_PLAIN_BUTTON);
        m_reflect.Create("reflect", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 30, 50, 50), this, IDC_REFLECT_BUTTON);
        m_static.Create("static", WS_VISIBLE, CRect(0, 60, 50, 80), this, IDC_REFLECT_STATIC);
        return 0;
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        log.push_back(Str("timer", (long long)id));
        // One shot is enough; without this the timer would go on adding entries to the log.
        KillTimer(id);
    }
    afx_msg void OnSize(UINT type, int cx, int cy) { log.push_back(Str("size", cx, cy) + Str("/t", type)); }
    afx_msg void OnPaint()
    {
        // The constructor begins the paint and the destructor ends it, which marks the window as
        // up to date. If that did not happen, WM_PAINT would keep coming.
        CPaintDC dc(this);
        log.push_back(dc.m_hDC ? "paint:dc" : "paint:nodc");
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint pt) { log.push_back(Str("ldown", pt.x, pt.y) + Str("/f", flags)); }
    afx_msg void OnMouseMove(UINT, CPoint pt) { log.push_back(Str("move", pt.x, pt.y)); }
    afx_msg BOOL OnMouseWheel(UINT, short delta, CPoint pt)
    {
        log.push_back(Str("wheel", delta) + Str("@", pt.x, pt.y));
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT ch, UINT rep, UINT) { log.push_back(Str("key", ch, rep)); }
    afx_msg LRESULT OnProbeApp(WPARAM w, LPARAM l)
    {
        log.push_back(Str("app", (long long)w, (long long)l));
        return 1234;
    }
    afx_msg LRESULT OnProbeRegistered(WPARAM w, LPARAM)
    {
        log.push_back(Str("registered", (long long)w));
        return 77;
    }
    afx_msg LRESULT OnProbeDefault(WPARAM, LPARAM)
    {
        // Default() passes the current message on: DefWindowProc answers 0.
        log.push_back("default-called");
        // The sum is 0 + 5, so a sender that gets 5 knows that the handler's own result came back
        // and not the one from Default.
        return Default() + 5;
    }
    afx_msg void OnPlain() { log.push_back("parent:plain"); }
    // Mapped although the button handles its own click: an entry from here in the log would show
    // that the child had not been given precedence.
    afx_msg void OnParentSawReflect() { log.push_back("parent:reflect"); }
    afx_msg void OnMenuRange(UINT id) { log.push_back(Str("menu", id)); }
    afx_msg void OnNotifier(NMHDR* hdr, LRESULT* result)
    {
        // The code is unsigned in the header, while notification codes are negative. The cast to
        // int brings NM_CLICK back to -2.
        log.push_back(Str("notify", (long long)hdr->idFrom, (long long)(int)hdr->code));
        *result = 55;
    }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT kind)
    {
        // The control may have no object of its own, so its id is read through whatever wrapper
        // arrives; -1 stands for none.
        log.push_back(Str("parent-ctlcolor", pWnd ? pWnd->GetDlgCtrlID() : -1, kind));
        return (HBRUSH)::GetStockObject(WHITE_BRUSH);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_PROBE_APP, OnProbeApp)
    ON_MESSAGE(WM_PROBE_DEFAULT, OnProbeDefault)
    ON_REGISTERED_MESSAGE(s_probeRegistered, OnProbeRegistered)
    ON_BN_CLICKED(IDC_PLAIN_BUTTON, OnPlain)
    ON_BN_CLICKED(IDC_REFLECT_BUTTON, OnParentSawReflect)
    ON_COMMAND_RANGE(ID_MENU_FIRST, ID_MENU_LAST, OnMenuRange)
    ON_NOTIFY(NM_CLICK, IDC_NOTIFIER, OnNotifier)
END_MESSAGE_MAP()

class CRefuseWnd : public CWnd {
protected:
    // Answering -1 to WM_CREATE makes the system destroy the window again and the creation fail.
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefuseWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class WindowTest : public testing::Test {
protected:
    // Gives every test a new window. The pumping lets messages left over from creation arrive, and
    // the log is cleared after it, so a test sees just what it causes itself.
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateProbe());
        testsupport::PumpFor(50);
        wnd.log.clear();
    }
    CProbeWnd wnd;
};

TEST(WindowCreate, OnCreateSeesTheCreateStructAndTheLinkIsMadeBeforeIt)
{
    CProbeWnd w;
    ASSERT_TRUE(w.CreateProbe());
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ("create:probe", w.log.front());
    // The lookup gives back the very object that made the window, not a temporary wrapper around
    // the same handle.
    EXPECT_EQ(&w, CWnd::FromHandle(w.m_hWnd));
    // Children made in OnCreate are linked to their own objects.
    EXPECT_EQ(&w.m_plain, w.GetDlgItem(IDC_PLAIN_BUTTON));
    EXPECT_EQ(&w, w.m_plain.GetParent());
}

TEST(WindowCreate, FailingOnCreateLeavesNoWindowAndNoLink)
{
    CRefuseWnd w;
    EXPECT_FALSE(w.CreateEx(0, nullptr, "refuse", WS_POPUP, PopupRect(), nullptr, 0));
    // The link is made before OnCreate runs, so a refused creation has to undo it. A handle left
    // here would name a window that is gone.
    EXPECT_EQ(nullptr, w.m_hWnd);
}

// Each case sends a real message and names the record its handler must leave.
struct DispatchCase {
    const char* name;
    std::function<LRESULT(HWND)> send;
    std::string expected;
    LRESULT expectedResult;  // -1: not checked
};

TEST_F(WindowTest, CommonMessagesReachTheirHandlersWithDecodedArguments)
{
    HWND h = wnd.m_hWnd;
    // Static, so that the lambda sending it can use it without a capture.
    static NMHDR hdr;
    hdr.hwndFrom = nullptr;
    hdr.idFrom = IDC_NOTIFIER;
    hdr.code = (UINT)NM_CLICK;
    // Some values to follow: MK_LBUTTON is 1, the wheel's -120 travels as an unsigned high word
    // and must regain its sign, VK_F2 is 113 with a repeat count of 3 from the low word, and menu
    // id 200 + 3 is logged as 203.
    const DispatchCase cases[] = {
        // Coordinates are signed: a point left of the window stays negative.
        {"lbuttondown", [](HWND w) { return ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 12)); },
         "ldown:-5,12/f:1,0", -1},
        {"mousemove", [](HWND w) { return ::SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(30, -2)); }, "move:30,-2", -1},
        {"mousewheel",
         [](HWND w) { return ::SendMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(3, 4)); },
         "wheel:-120,0@:3,4", TRUE},
        {"keydown", [](HWND w) { return ::SendMessageA(w, WM_KEYDOWN, VK_F2, 3); }, "key:113,3", -1},
        {"on_message", [](HWND w) { return ::SendMessageA(w, WM_PROBE_APP, 7, 8); }, "app:7,8", 1234},
        {"registered", [](HWND w) { return ::SendMessageA(w, s_probeRegistered, 9, 0); }, "registered:9,0", 77},
        {"default", [](HWND w) { return ::SendMessageA(w, WM_PROBE_DEFAULT, 0, 0); }, "default-called", 5},
        {"menu range", [](HWND w) { return ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(ID_MENU_FIRST + 3, 0), 0); },
         "menu:203,0", 0},
        {"accelerator", [](HWND w) { return ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(ID_MENU_LAST, 1), 0); },
         "menu:209,0", 0},
        {"notify", [](HWND w) { return ::SendMessageA(w, WM_NOTIFY, IDC_NOTIFIER, (LPARAM)&hdr); }, "notify:13,-2", 55},
        {"ctlcolor of an unlinked window",
         [](HWND w) {
             // Made by the plain API and so without an object. The handler still gets a wrapper
             // that can tell the control id 99; the 1 after it in the log is CTLCOLOR_EDIT.
             HWND other = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, w, (HMENU)99, nullptr, nullptr);
             HDC dc = ::GetDC(w);
             // Kept in a variable, because the DC and the window must be given back before the
             // lambda returns.
             LRESULT r = ::SendMessageA(w, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)other);
             ::ReleaseDC(w, dc);
             ::DestroyWindow(other);
             return r;
         },
         "parent-ctlcolor:99,1", (LRESULT)::GetStockObject(WHITE_BRUSH)},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        wnd.log.clear();
        LRESULT r = c.send(h);
        // Exactly one entry: a second handler, or the same one called twice, would fail here. The
        // assertion also guards the index on the next line.
        ASSERT_EQ(1u, wnd.log.size());
        EXPECT_EQ(c.expected, wnd.log[0]);
        if (c.expectedResult != -1) {
            EXPECT_EQ(c.expectedResult, r);
        }
    }
}

TEST_F(WindowTest, TimerFiresThroughTheMap)
{
    ASSERT_EQ(7u, wnd.SetTimer(7, 10));
    // Timer messages come through the queue, so nothing fires until the test pumps. The wait ends
    // as soon as the entry is there; 3 seconds is just the limit.
    EXPECT_TRUE(PumpUntil([&] { return wnd.Has("timer:7,0"); }, 3000));
}

TEST_F(WindowTest, SizeAndPaintComeFromTheSystem)
{
    // Shown without being activated, so the test does not take the focus from another window.
    wnd.ShowWindow(SW_SHOWNA);
    wnd.MoveWindow(20, 20, 150, 90);
    // No pumping is needed: the size message is sent within the MoveWindow call, not posted. The 0
    // after /t is SIZE_RESTORED.
    EXPECT_TRUE(wnd.Has("size:150,90/t:0,0")) << "client size of a popup without frame";
    wnd.log.clear();
    wnd.Invalidate();
    // Invalidate just marks the area. UpdateWindow sends the paint message at once and does not
    // wait for the queue to run empty.
    wnd.UpdateWindow();
    ASSERT_TRUE(wnd.Has("paint:dc"));
    // CPaintDC ended the paint: nothing is left to update.
    RECT r;
    EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, &r, FALSE));
}

TEST_F(WindowTest, UnhandledMessagesFallThroughToTheWindowProcedure)
{
    // WM_SETTEXT and WM_GETTEXT have no entries: DefWindowProc keeps the text.
    wnd.SetWindowText("제목 바꿈");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("제목 바꿈", text);
    // Setting and reading the text left no entry, so no handler was called by mistake on the way.
    EXPECT_TRUE(wnd.log.empty());
}

TEST_F(WindowTest, ButtonClickGoesToTheParentUnlessTheChildTakesIt)
{
    ::SendMessageA(wnd.m_plain.m_hWnd, BM_CLICK, 0, 0);
    ::SendMessageA(wnd.m_reflect.m_hWnd, BM_CLICK, 0, 0);
    // Lets anything still queued arrive, so that a late entry from the parent would be noticed
    // too.
    testsupport::PumpFor(20);
    std::vector<std::string> clicks;
    for (const std::string& e : wnd.log) {
        // Searching backwards from position 0 can match just the start of the string, so this is a
        // prefix test.
        if (e.rfind("parent-ctlcolor", 0) != 0) clicks.push_back(e);  // painting asks colours too
    }
    // There is no "parent:reflect": once the child has taken its click, the parent's entry for the
    // same id is not used.
    std::vector<std::string> expected = {"parent:plain", "child:clicked"};
    EXPECT_EQ(expected, clicks);
}

TEST_F(WindowTest, ColourMessageIsReflectedToTheChildObject)
{
    HDC dc = ::GetDC(wnd.m_hWnd);
    LRESULT r = ::SendMessageA(wnd.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)wnd.m_static.m_hWnd);
    // Read before the DC is released, since the colour set by the child is an attribute of that
    // DC.
    COLORREF text = ::GetTextColor(dc);
    ::ReleaseDC(wnd.m_hWnd, dc);
    EXPECT_EQ((LRESULT)wnd.m_static.m_brush.m_hObject, r);
    // Shows that the kind was worked out from the message number, WM_CTLCOLORSTATIC, which carries
    // it.
    EXPECT_EQ((UINT)CTLCOLOR_STATIC, wnd.m_static.m_lastKind);
    EXPECT_EQ(RGB(9, 8, 7), text);
    EXPECT_TRUE(wnd.log.empty()) << "the parent's own OnCtlColor must not run";
}

// ---- a derived class overriding a base handler -----------------------------

class CBaseWnd : public CWnd {
public:
    std::vector<std::string> log;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint) { log.push_back("base:l"); }
    afx_msg void OnRButtonDown(UINT, CPoint) { log.push_back("base:r"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
protected:
    // Not a virtual override: the message map of the derived class picks this one, and the base
    // version runs just because it is called by name.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt)
    {
        log.push_back("derived:l");
        CBaseWnd::OnLButtonDown(nFlags, pt);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST(WindowMaps, DerivedEntryWinsAndBaseEntriesStillServe)
{
    CDerivedWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "derived", WS_POPUP, PopupRect(), nullptr, 0));
    w.SendMessage(WM_LBUTTONDOWN, 0, 0);
    w.SendMessage(WM_RBUTTONDOWN, 0, 0);
    // The left button finds the derived entry first, and that handler calls the base itself. The
    // right button has no entry there, so the search goes on to the base map.
    std::vector<std::string> expected = {"derived:l", "base:l", "base:r"};
    EXPECT_EQ(expected, w.log);
}

// ---- the link and self-deleting windows ---------------------------------------

// Counts its deletions and poisons its memory when freed, so that a call
// on the deleted object faults (and the exception guard fails the test).
class CSelfDeletingWnd : public CWnd {
public:
    // Static, because the counters are read after the object they describe is gone.
    static int s_deleted;
    static int s_closes;
    ~CSelfDeletingWnd() override { ++s_deleted; }
    static void* operator new(size_t n) { return ::operator new(n); }
    // The destructor is virtual, so n is the size of the whole object, and the fill covers the
    // members of the derived class as well.
    static void operator delete(void* p, size_t n)
    {
        memset(p, 0xDD, n);
        ::operator delete(p);
    }

protected:
    // The last call a window object gets, so nothing may touch its members afterwards. Such an
    // object has to come from new; one on the stack must not end this way.
    void PostNcDestroy() override { delete this; }
    afx_msg void OnClose()
    {
        // Counted before DestroyWindow, after which the handler may no longer use the object.
        ++s_closes;
        DestroyWindow();  // deletes this object before the handler returns
    }
    afx_msg void OnTimer(UINT_PTR) { ADD_FAILURE() << "a deleted window got a timer"; }
    DECLARE_MESSAGE_MAP()
};

int CSelfDeletingWnd::s_deleted = 0;
int CSelfDeletingWnd::s_closes = 0;

BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
    ON_WM_CLOSE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(WindowLink, ClearedAtNcDestroy)
{
    CProbeWnd w;
    ASSERT_TRUE(w.CreateProbe());
    // Both handles are copied first, because destroying the window clears the ones in the objects.
    HWND h = w.m_hWnd;
    HWND hChild = w.m_plain.m_hWnd;
    EXPECT_EQ(&w, CWnd::FromHandlePermanent(h));
    ASSERT_TRUE(w.DestroyWindow());
    EXPECT_EQ(nullptr, w.m_hWnd);
    EXPECT_EQ(nullptr, w.m_plain.m_hWnd) << "children are unlinked too";
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_EQ(nullptr, CWnd::FromHandle(h));
}

TEST(WindowLink, SelfDeletingWindowIsDeletedOnceAndNeverCalledAfter)
{
    CSelfDeletingWnd::s_deleted = 0;
    CSelfDeletingWnd::s_closes = 0;
    // The two cases differ in who starts the destruction: a caller outside, or the window's own
    // WM_CLOSE handler with a call on the object still running.
    struct Case {
        const char* name;
        bool closeFromInside;
    };
    const Case cases[] = {{"destroyed from outside", false}, {"destroyed in its own handler", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSelfDeletingWnd::s_deleted = 0;
        auto* p = new CSelfDeletingWnd;
        ASSERT_TRUE(p->CreateEx(0, nullptr, "self", WS_POPUP, PopupRect(), nullptr, 0));
        // Taken while the object exists; p must not be used once the window is destroyed.
        HWND h = p->m_hWnd;
        ::SetTimer(h, 1, 1, nullptr);
        if (c.closeFromInside) {
            ::PostMessageA(h, WM_CLOSE, 0, 0);
            // The message is posted, so the object goes some time during pumping. A static counter
            // is watched, as the object itself cannot be asked any more.
            EXPECT_TRUE(PumpUntil([] { return CSelfDeletingWnd::s_deleted > 0; }, 3000));
        } else {
            ::DestroyWindow(h);
        }
        // Gives the 1 ms timer set above ample time to go off, if it had outlived its window.
        testsupport::PumpFor(30);
        EXPECT_EQ(1, CSelfDeletingWnd::s_deleted);
        EXPECT_FALSE(::IsWindow(h));
        // Messages to the dead handle reach nothing.
        EXPECT_EQ(0, ::SendMessageA(h, WM_CLOSE, 0, 0));
        EXPECT_EQ(1, CSelfDeletingWnd::s_deleted);
    }
    // The count is not reset between the cases: the first destroys the window directly and the
    // second closes it once. The WM_CLOSE sent to dead handles adds nothing.
    EXPECT_EQ(1, CSelfDeletingWnd::s_closes);
}

TEST(WindowLink, DestructorDestroysTheWindowItStillHas)
{
    HWND h;
    {
        CProbeWnd w;
        ASSERT_TRUE(w.CreateProbe());
        h = w.m_hWnd;
    }
    // The window was not destroyed by hand. Going out of scope was enough, so an object must be
    // detached from a window that should outlive it.
    EXPECT_FALSE(::IsWindow(h));
}

TEST(WindowLink, SubclassAndUnsubclassAWindowMadeElsewhere)
{
    HWND h = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, h);
    // Read with the same A function as at the end of the test, so that the two values can be
    // compared directly.
    WNDPROC original = (WNDPROC)::GetWindowLongPtrA(h, GWLP_WNDPROC);
    {
        CProbeWnd w;
        ASSERT_TRUE(w.SubclassWindow(h));
        EXPECT_EQ(&w, CWnd::FromHandle(h));
        // A second object cannot take the same window.
        CWnd other;
        // The refusal must also leave other without a handle, or its destructor at the end of the
        // block would destroy the window.
        EXPECT_FALSE(other.SubclassWindow(h));
        // Messages now pass the object's map, and the rest reaches the edit control.
        ::SendMessageA(h, WM_PROBE_APP, 1, 2);
        EXPECT_TRUE(w.Has("app:1,2"));
        ::SetWindowTextA(h, "abc");
        char buf[8] = "";
        ::GetWindowTextA(h, buf, sizeof(buf));
        // The map has no entry for text messages, so this text was kept by the edit control's own
        // procedure behind the object.
        EXPECT_STREQ("abc", buf);
        // Has to come before the end of the block: the destructor destroys the window an object
        // still has, and after this w has none.
        EXPECT_EQ(h, w.UnsubclassWindow());
        EXPECT_EQ(nullptr, w.m_hWnd);
    }
    EXPECT_TRUE(::IsWindow(h)) << "an unsubclassed window is not the object's to destroy";
    // The procedure is back to exactly what it was, so no message can reach the object that is
    // gone.
    EXPECT_EQ(original, (WNDPROC)::GetWindowLongPtrA(h, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, CWnd::FromHandle(h));
    ::DestroyWindow(h);
}

// A control frees its state at WM_NCDESTROY: a second one would free it again.
int s_ncDestroySeen = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // Counts and still passes the message on, so the window is torn down in the normal way.
    if (msg == WM_NCDESTROY) ++s_ncDestroySeen;
    return ::DefWindowProcA(h, msg, w, l);
}

TEST(WindowLink, OriginalProcedureSeesNcDestroyOnce)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "WclTest.Counting";
    ::RegisterClassA(&wc);
    struct Case {
        const char* name;
        bool subclassed;  // else created through CreateEx on that class
    };
    // A window is linked either after it was made or while it is being made. On both ways the
    // class procedure must get its last message once: zero would leave its state behind, two would
    // free it twice.
    const Case cases[] = {{"subclassed after creation", true}, {"created by the object", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round, since both cases use the same class and so the same counter.
        s_ncDestroySeen = 0;
        CWnd w;
        if (c.subclassed) {
            HWND h = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, wc.hInstance,
                                       nullptr);
            ASSERT_NE(nullptr, h);
            ASSERT_TRUE(w.SubclassWindow(h));
        } else {
            ASSERT_TRUE(w.CreateEx(0, wc.lpszClassName, "", WS_POPUP, PopupRect(), nullptr, 0));
        }
        ASSERT_TRUE(w.DestroyWindow());
        EXPECT_EQ(1, s_ncDestroySeen);
        EXPECT_EQ(nullptr, w.m_hWnd);
    }
}

TEST(WindowLink, NullPointerSafeHandles)
{
    CWnd* none = nullptr;
    CBitmap* noBitmap = nullptr;
    EXPECT_EQ(nullptr, none->GetSafeHwnd());
    EXPECT_EQ(nullptr, noBitmap->GetSafeHandle());
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
}

// ---- a posted message carrying a heap block ---------------------------------

struct Payload {
    // Counted in the operators, so each block shows up whichever thread makes or frees it. The
    // totals are compared after the worker has ended.
    static int s_allocated;
    static int s_freed;
    int value;
    static void* operator new(size_t n)
    {
        ++s_allocated;
        return ::operator new(n);
    }
    static void operator delete(void* p)
    {
        ++s_freed;
        ::operator delete(p);
    }
};
int Payload::s_allocated = 0;
int Payload::s_freed = 0;

const UINT WM_PAYLOAD = WM_APP + 20;

class CPayloadWnd : public CWnd {
public:
    // The sum catches what the count alone would not: one block delivered twice in place of
    // another.
    long long m_sum = 0;
    int m_handled = 0;

protected:
    afx_msg LRESULT OnPayload(WPARAM, LPARAM lParam)
    {
        // The block travels as a plain number. Whoever receives the message owns it, so it is
        // freed here once its value has been read.
        Payload* p = reinterpret_cast<Payload*>(lParam);
        m_sum += p->value;
        ++m_handled;
        delete p;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPayloadWnd, CWnd)
    ON_MESSAGE(WM_PAYLOAD, OnPayload)
END_MESSAGE_MAP()

TEST(WindowPost, HeapBlockPostedToAWindowIsFreedExactlyOnceByItsHandler)
{
    Payload::s_allocated = Payload::s_freed = 0;
    CPayloadWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "payload", WS_POPUP, PopupRect(), nullptr, 0));
    const int kCount = 50;
    long long expectedSum = 0;
    // Posted from a worker thread, as the suite's workers do.
    struct Job {
        // The job lives on the test's stack and is used by the worker, so the test waits for the
        // thread before it returns.
        HWND target;
        int count;
    } job = {w.m_hWnd, kCount};
    // Started suspended, so that the automatic deletion can be switched off before the thread
    // runs. Otherwise the object might be gone by the time the test waits on its handle.
    CWinThread* worker = AfxBeginThread(
        [](LPVOID param) -> UINT {
            Job* j = static_cast<Job*>(param);
            for (int i = 1; i <= j->count; ++i) {
                Payload* p = new Payload{i};
                // Ownership passes with a successful post. If it fails, no handler will see the
                // block, so the sender frees it.
                if (!::PostMessageA(j->target, WM_PAYLOAD, 0, (LPARAM)p)) delete p;
            }
            return 0;
        },
        &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, worker);
    worker->m_bAutoDelete = FALSE;
    worker->ResumeThread();
    // Adds 1 to 50, which makes 1275.
    for (int i = 1; i <= kCount; ++i) expectedSum += i;
    // The blocks land in the queue of the thread that made the window, so this thread has to pump
    // for the handler to run.
    EXPECT_TRUE(PumpUntil([&] { return w.m_handled == kCount; }, 5000));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(worker->m_hThread, 5000));
    delete worker;
    // One more round of pumping, so that a message too many would still be seen by the counts
    // below.
    testsupport::PumpFor(20);
    EXPECT_EQ(kCount, Payload::s_allocated);
    EXPECT_EQ(kCount, Payload::s_freed);
    EXPECT_EQ(expectedSum, w.m_sum);
}

// ---- the message loop and PreTranslateMessage ----------------------------------

class CKeyFilterWnd : public CWnd {
public:
    std::vector<std::string> log;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Other messages pass without a record, so the log does not depend on what else the system
        // sends.
        if (pMsg->message != WM_KEYDOWN) return FALSE;
        char buf[48];
        // The filter belongs to the parent and also sees messages meant for its child. The suffix
        // shows which window a key was addressed to.
        wsprintfA(buf, "pre:%u%s", (UINT)pMsg->wParam, pMsg->hwnd == m_hWnd ? "" : "(child)");
        log.push_back(buf);
        // TRUE ends the message: it is neither translated nor dispatched, and the child gets no
        // key event.
        return pMsg->wParam == VK_F5;  // F5 is taken here
    }
};

class CKeyChildWnd : public CWnd {
public:
    std::vector<std::string>* m_pLog = nullptr;

protected:
    afx_msg void OnKeyDown(UINT ch, UINT, UINT)
    {
        char buf[32];
        wsprintfA(buf, "child-key:%u", ch);
        m_pLog->push_back(buf);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyChildWnd, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST(WindowLoop, PreTranslateMessageOfTheWindowChainSeesKeysFirst)
{
    CKeyFilterWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, PopupRect(), nullptr, 0));
    CKeyChildWnd child;
    // The parent and the child write into the same log, so it shows which of them saw a key first.
    child.m_pLog = &main.log;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 20, 20), &main, 1));

    // No thread is started for this object. Run loops on the test's own thread, which made the
    // windows and holds their messages.
    CWinThread loop;
    loop.m_pMainWnd = &main;
    ::PostMessageA(child.m_hWnd, WM_KEYDOWN, VK_F5, 1);
    ::PostMessageA(child.m_hWnd, WM_KEYDOWN, VK_F6, 1);
    ::PostQuitMessage(17);
    // The quit message is handed out after the posted keys, though it ends the loop. Its code 17
    // becomes the result of Run.
    EXPECT_EQ(17, loop.Run());

    // F5 is 116 and F6 is 117. The filter sees both and takes F5, so the child's handler gets just
    // F6.
    std::vector<std::string> expected = {"pre:116(child)", "pre:117(child)", "child-key:117"};
    EXPECT_EQ(expected, main.log);
}

// ---- worker threads ---------------------------------------------------------------

TEST(WindowThreads, BeginThreadWithoutAutoDeleteCanBeWaitedOn)
{
    // Static, so that the lambda can write to it without a capture; a capturing one could not be
    // passed as a plain thread function.
    static DWORD s_seenParam = 0;
    DWORD param = 0xBEEF;
    CWinThread* t = AfxBeginThread(
        [](LPVOID p) -> UINT {
            s_seenParam = *static_cast<DWORD*>(p);
            return 42;
        },
        &param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, t);
    EXPECT_NE(nullptr, t->m_hThread);
    EXPECT_NE(0u, t->m_nThreadID);
    // Cleared while the thread is still suspended. From here on the test owns the object and
    // deletes it after the wait.
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t->m_hThread, 5000));
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeThread(t->m_hThread, &code));
    // What the thread function returns becomes the exit code of the thread.
    EXPECT_EQ(42u, code);
    EXPECT_EQ(0xBEEFu, s_seenParam);
    delete t;
}

TEST(WindowThreads, AutoDeletingThreadClosesItsOwnHandle)
{
    // A manual-reset event stays set, so it can be checked after the thread is gone.
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CWinThread* t = AfxBeginThread(
        [](LPVOID p) -> UINT {
            ::SetEvent((HANDLE)p);
            return 0;
        },
        done, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->m_bAutoDelete);
    HANDLE own = t->m_hThread;
    // A second handle to the same thread, made while it is still suspended. The first belongs to
    // the thread object and is closed with it, so waiting on that one would not be possible.
    HANDLE mine = nullptr;
    ASSERT_TRUE(
        ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &mine, 0, FALSE, DUPLICATE_SAME_ACCESS));
    t->ResumeThread();  // t may be gone from here on
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(mine, 5000));
    // No time to wait is given: the thread set the event before it ended, and its end has just
    // been seen.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 0));
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(own, &flags)) << "the thread object closed its handle";
    ::CloseHandle(mine);
    ::CloseHandle(done);
}

}  // namespace
