/*
 * Real system implementations behind the widget's three interfaces: reading the interface table,
 * removing a taskbar tab and handing over a layered picture. They hold no state of their own, and
 * a failure either comes back as FALSE or is passed over quietly.
 */
#include "ConnStatusSeams.h"

#include "LayeredBuffer.h"
#include "WclOwners.h"

#include <iphlpapi.h>
#include <shobjidl.h>

BOOL CSystemIfTable::Read(std::vector<BYTE>& buffer)
{
    // The size can change between the query and the read: try a few times.
    ULONG size = 0;
    DWORD rc = GetIfTable(NULL, &size, FALSE);
    for (int attempt = 0; attempt < 3; attempt++) {
        if (rc != ERROR_INSUFFICIENT_BUFFER && rc != NO_ERROR) return FALSE;
        // Raised to at least one MIB_IFTABLE, so that &buffer[0] exists and the row count can be
        // read even when the query reports size 0.
        if (size < sizeof(MIB_IFTABLE)) size = sizeof(MIB_IFTABLE);
        buffer.assign(size, 0);
        rc = GetIfTable(reinterpret_cast<MIB_IFTABLE*>(&buffer[0]), &size, FALSE);
        if (rc == NO_ERROR) {
            buffer.resize(size < buffer.size() ? buffer.size() : size);
            return TRUE;
        }
    }
    return FALSE;
}

void CShellTaskbar::DeleteTab(HWND hWnd)
{
    CComPtr<ITaskbarList> list;
    // Needs COM on the calling thread; otherwise the creation fails and the tab just stays.
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, NULL, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                                reinterpret_cast<void**>(list.Out()))))
        return;
    if (SUCCEEDED(list->HrInit())) list->DeleteTab(hWnd);
}

namespace {

// Not in every system's user32 (nor in headers for the systems the suite
// targets): the layout of the system's record, and the call looked up once.
struct LAYERED_UPDATE_INFO {
    DWORD cbSize;
    HDC hdcDst;
    const POINT* pptDst;
    const SIZE* psize;
    HDC hdcSrc;
    const POINT* pptSrc;
    COLORREF crKey;
    const BLENDFUNCTION* pblend;
    DWORD dwFlags;
    const RECT* prcDirty;
};
typedef BOOL(WINAPI* PFN_UPDATE_INDIRECT)(HWND, const LAYERED_UPDATE_INFO*);

PFN_UPDATE_INDIRECT UpdateIndirect()
{
    // A NULL result is kept as well, so a system without the call is asked once and then takes the
    // full update.
    static PFN_UPDATE_INDIRECT s_pfn = reinterpret_cast<PFN_UPDATE_INDIRECT>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "UpdateLayeredWindowIndirect")));
    return s_pfn;
}

}  // namespace

BOOL CLayeredPresenter::Present(HWND hWnd, const CLayeredBuffer& picture, POINT ptDst, BYTE alpha, const RECT* prcDirty)
{
    PFN_UPDATE_INDIRECT pfn = prcDirty ? UpdateIndirect() : NULL;
    if (!pfn) return picture.Update(hWnd, &ptDst, alpha);
    // GDI batches its drawing; the pixels must be finished before the system reads them.
    GdiFlush();
    SIZE size = {picture.Width(), picture.Height()};
    POINT ptSrc = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    LAYERED_UPDATE_INFO info = {};
    info.cbSize = sizeof(info);
    info.pptDst = &ptDst;
    info.psize = &size;
    info.hdcSrc = picture.GetDC();
    info.pptSrc = &ptSrc;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = prcDirty;
    if (pfn(hWnd, &info)) return TRUE;
    // The partial update was refused, so the whole picture is sent.
    return picture.Update(hWnd, &ptDst, alpha);
}
