// What the floating window's tests share: a watcher that records each
// composition (safe to read while the window's clock thread composes), and
// the bar as the window sees it, with real lists and a real registry when a
// test hands them in.
#pragma once
#include "FloatingWnd.h"
#include "LayeredShot.h"
#include "LoginFlow.h"
#include "TestSupport.h"

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace floatingtest {

struct Drawn {
    int nID;
    int x;
    int y;
};

// Every callback comes under the window's drawing lock, from whichever
// thread composes; the test reads under the watcher's own lock.
class CRecordingWatcher : public IFloatingComposeWatcher {
public:
    ~CRecordingWatcher() { ::DeleteObject(m_copy); }

    void OnImageDrawn(int nID, int x, int y) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_images.push_back({nID, x, y});
    }
    void OnTextDrawn(LPCSTR pszText, const RECT& rc, COLORREF cr) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(std::make_tuple(std::string(pszText), rc, cr));
    }
    void OnComposed(const CLayeredBuffer& buffer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_width = buffer.Width();
        m_height = buffer.Height();
        m_pixels.assign(buffer.Bits(), buffer.Bits() + m_width * m_height);
        ::DeleteObject(m_copy);
        m_copy = CopyBitmap(buffer);
        // What the last whole composition drew, for the questions below.
        m_lastImages.swap(m_images);
        m_lastTexts.swap(m_texts);
        m_images.clear();
        m_texts.clear();
        ++m_nComposed;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastImages.clear();
        m_lastTexts.clear();
    }
    // Of the last finished composition.
    bool Has(int nID, int x, int y) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Drawn& d : m_lastImages) {
            if (d.nID == nID && d.x == x && d.y == y) return true;
        }
        return false;
    }
    bool HasImage(int nID) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Drawn& d : m_lastImages) {
            if (d.nID == nID) return true;
        }
        return false;
    }
    std::vector<Drawn> Images() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastImages;
    }
    std::string TextIn(const RECT& rc) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& t : m_lastTexts) {
            if (EqualRect(&std::get<1>(t), &rc)) return std::get<0>(t);
        }
        return "";
    }
    DWORD Pixel(int x, int y) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pixels[y * m_width + x];
    }
    int Composed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nComposed;
    }
    bool Save(const std::string& fileName) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_copy && testsupport::SaveLayeredBitmap(m_copy, fileName);
    }

private:
    static HBITMAP CopyBitmap(const CLayeredBuffer& buffer)
    {
        BITMAPINFO bi = testsupport::TopDown32(buffer.Width(), buffer.Height());
        void* pBits = nullptr;
        HBITMAP h = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        if (h) memcpy(pBits, buffer.Bits(), (size_t)buffer.Width() * buffer.Height() * 4);
        return h;
    }

    mutable std::mutex m_mutex;
    std::vector<Drawn> m_images, m_lastImages;
    std::vector<std::tuple<std::string, RECT, COLORREF>> m_texts, m_lastTexts;
    std::vector<DWORD> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_nComposed = 0;
    HBITMAP m_copy = nullptr;
};

// The bar as the window sees it: a real window that records the commands
// posted to it, the routed row commands, and whichever lists, registry and
// icons a test hands in.
class CTestOwner : public IFloatingOwner {
public:
    CTestOwner()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FloatingTestBar";
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowA("FloatingTestBar", "bar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        m_wnd.Attach(m_hWnd);
    }
    ~CTestOwner()
    {
        m_wnd.Detach();
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    HWND GetBarWindow() const override { return m_hWnd; }
    // As the main window tells it, without a manager client.
    int GetLoginStatus() const override
    {
        CString strId;
        int nStatus = 0;
        CLoginFlow::GetLoginStatus(nullptr, strId, nStatus);
        return nStatus;
    }
    void RouteCommand(int nKind, int nCommandID, BOOL bLaunch) override
    {
        routed.push_back(std::make_tuple(nKind, nCommandID, bLaunch));
    }
    HIMAGELIST GetQuickRunImages() const override { return images; }
    const CServiceList* GetServiceList() const override { return services; }
    const CWidgetButtonList* GetWidgetButtonList() const override { return widgets; }
    const CQuickRunList* GetQuickRunList() const override { return quickRun; }
    CWidgetManager* GetWidgetRegistry() const override { return registry; }

    const std::vector<WPARAM>& Commands() const { return m_commands; }
    void Clear() { m_commands.clear(); }
    // The parent of the lists' buttons.
    CWnd* Wnd() { return &m_wnd; }

    std::vector<std::tuple<int, int, BOOL>> routed;
    HIMAGELIST images = nullptr;
    const CServiceList* services = nullptr;
    const CWidgetButtonList* widgets = nullptr;
    const CQuickRunList* quickRun = nullptr;
    CWidgetManager* registry = nullptr;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        CTestOwner* self = reinterpret_cast<CTestOwner*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (msg == WM_COMMAND && self && lp == 0) {
            self->m_commands.push_back(wp);
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wp, lp);
    }
    HWND m_hWnd;
    CWnd m_wnd;
    std::vector<WPARAM> m_commands;
};

const RECT kTimeRect = {49, 127, 124, 142};
const RECT kUsageRect = {220, 45, 436, 65};
const RECT kPlanRect = {220, 61, 436, 81};

}  // namespace floatingtest

#include "ServiceList.h"
#include "WidgetButtonList.h"

namespace floatingtest {

// The process's service and widget lists, made on the owner's window as
// their panels make them and handed to the owner; the settings they write
// are put back afterwards.
class CRealLists {
public:
    explicit CRealLists(CTestOwner& owner) : m_owner(owner) {}
    ~CRealLists()
    {
        m_owner.services = nullptr;
        m_owner.widgets = nullptr;
        delete CServiceList::PeekInstance();
        delete CWidgetButtonList::PeekInstance();
    }
    CRealLists(const CRealLists&) = delete;
    CRealLists& operator=(const CRealLists&) = delete;

    CServiceList* Services()
    {
        CServiceList* p = CServiceList::GetInstance(m_owner.Wnd(), SERVICE_FIRST_ID);
        m_owner.services = p;
        return p;
    }
    CWidgetButtonList* Widgets()
    {
        CWidgetButtonList* p = CWidgetButtonList::GetInstance(m_owner.Wnd(), WIDGET_BUTTON_FIRST_ID);
        m_owner.widgets = p;
        return p;
    }
    // n services named "서비스1".. with the base image of one known service.
    void AddServices(int n, int nImage = SERVICE_IMAGE_SLATEWALL)
    {
        for (int i = 1; i <= n; ++i) {
            char name[32];
            sprintf(name, "서비스%d", i);
            Services()->Add(name, "C:\\none.exe", "", nImage);
        }
    }

private:
    testsupport::ScopedRegistryTree m_settings{HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget"};
    CTestOwner& m_owner;
};

}  // namespace floatingtest
