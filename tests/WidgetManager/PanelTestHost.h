// The bar's stand-in for the panel tests: a visible top-level window that
// records every message a panel posts or sends to it and answers the host
// interface the panel is given, docked at the top unless told otherwise.
// Destroying a shown top-level window costs the platform seconds without a
// window manager, so each test program keeps one for all its tests.
#pragma once
#include "BarPanelDlg.h"
#include "TestSupport.h"

#include <vector>

namespace paneltest {

struct Record {
    UINT msg;
    WPARAM wParam;
};

// Host: IServicePanelHost or IWidgetStripHost (both are bar panel hosts).
template <class Host>
class CPanelTestBar : public Host {
public:
    CPanelTestBar(const char* pszClass, const char* pszTitle, const RECT& rc, HBRUSH hBackground = nullptr)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = pszClass;
        wc.hbrBackground = hBackground;
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, pszTitle, WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, rc.left,
                                 rc.top, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, wc.hInstance,
                                 nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        m_wnd.Attach(m_hWnd);
    }
    ~CPanelTestBar() override
    {
        m_wnd.Detach();
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    CPanelTestBar(const CPanelTestBar&) = delete;
    CPanelTestBar& operator=(const CPanelTestBar&) = delete;

    CWnd* GetHostWnd() override { return &m_wnd; }
    BOOL IsHorizontal() override { return m_nEdge == 2 || m_nEdge == 4 || m_nEdge == 0; }
    int GetEdgeIndex(BOOL bRaw) override
    {
        if (bRaw) return m_nEdge;
        switch (m_nEdge) {
        case 3:
            return 1;
        case 2:
            return 2;
        case 4:
            return 3;
        default:
            return 0;
        }
    }
    int SplitPanelLengths(int, BOOL, int amount) override { return amount; }
    void ApplyLayout() override { ++m_nLayouts; }

    // Messages of that kind received, with that command id (low word of wParam) when given.
    size_t Count(UINT msg, int id = -1) const
    {
        size_t n = 0;
        for (const Record& r : m_records)
            if (r.msg == msg && (id < 0 || LOWORD(r.wParam) == id)) ++n;
        return n;
    }
    // Back to the state of a new host for the next test.
    void Reset()
    {
        m_records.clear();
        m_nEdge = 2;
        m_nLayouts = 0;
    }

    HWND m_hWnd;
    CWnd m_wnd;
    std::vector<Record> m_records;
    int m_nEdge = 2;
    int m_nLayouts = 0;

protected:
    // A host with more to do answers here; TRUE when it handled the message.
    virtual BOOL OnHostMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* pResult)
    {
        (void)msg;
        (void)wp;
        (void)lp;
        (void)pResult;
        return FALSE;
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        CPanelTestBar* self = reinterpret_cast<CPanelTestBar*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self) {
            self->m_records.push_back({msg, wp});
            LRESULT result = 0;
            if (self->OnHostMessage(msg, wp, lp, &result)) return result;
        }
        // A caption press would start the platform's modal move loop.
        if (msg == WM_NCLBUTTONDOWN || msg == WM_LBUTTONDOWN || msg == WM_NCRBUTTONUP || msg == WM_RBUTTONUP ||
            msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE)
            return 0;
        return DefWindowProcA(h, msg, wp, lp);
    }
};

// The first visible top-level window of that class (a panel's menu or icon
// strip), waited for with a bound; NULL when none came.
template <class T>
T* WaitForPopup(DWORD timeoutMs = 5000)
{
    T* found = nullptr;
    testsupport::PumpUntil(
        [&] {
            for (HWND h = GetTopWindow(nullptr); h; h = GetNextWindow(h, GW_HWNDNEXT)) {
                found = dynamic_cast<T*>(CWnd::FromHandlePermanent(h));
                if (found && IsWindowVisible(h)) return true;
            }
            found = nullptr;
            return false;
        },
        timeoutMs);
    return found;
}

}  // namespace paneltest
