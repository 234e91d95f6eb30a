#include "TaskbarTabs.h"

#include "WclOwners.h"

#include <new>
#include <shobjidl.h>

namespace {

// The shell's taskbar list, by the ids the shell registers it under.
const CLSID kClsidTaskbarList = {0x56FDF344, 0xFD6D, 0x11d0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kIidTaskbarList = {0x56FDF342, 0xFD6D, 0x11d0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};

// One taskbar list object for the life of the thread that made it: made ten
// times a second it costs a COM activation each time (and under some shells
// a log line per call).
class CShellTaskbarTabs : public ITaskbarTabs {
public:
    CShellTaskbarTabs() : m_apartment(COINIT_APARTMENTTHREADED) {}

    BOOL Init()
    {
        if (FAILED(
                CoCreateInstance(kClsidTaskbarList, NULL, CLSCTX_INPROC_SERVER, kIidTaskbarList, m_list.OutVoid())) ||
            m_list.IsNull())
            return FALSE;
        return SUCCEEDED(m_list->HrInit());
    }
    void DeleteTab(HWND hWnd) override { m_list->DeleteTab(hWnd); }

private:
    // Declared first: the object is released before the apartment is left.
    CComApartment m_apartment;
    CComPtr<ITaskbarList> m_list;
};

}  // namespace

ITaskbarTabs* CreateShellTaskbarTabs()
{
    CShellTaskbarTabs* p = new (std::nothrow) CShellTaskbarTabs();
    if (p && !p->Init()) {
        delete p;
        p = nullptr;
    }
    return p;
}
