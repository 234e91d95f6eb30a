/*
 * Counts the users of GDI+ under one lock, starting it for the first and stopping it after the
 * last; a zero token means it is not running.
 */
#include "GdiplusSession.h"
#include "WclOwners.h"

namespace {

// The flat start-up interface of gdiplus.dll.
struct GdiplusStartupInputV1 {
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

}  // namespace

extern "C" {
int WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInputV1* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
}

namespace {

CCriticalSection& Lock()
{
    static CCriticalSection s_lock;
    return s_lock;
}

int g_nRefs = 0;
ULONG_PTR g_token = 0;

}  // namespace

BOOL CGdiplusSession::AddRef()
{
    CCriticalSectionLock lock(Lock());
    if (g_nRefs++ == 0) {
        GdiplusStartupInputV1 input = {1, NULL, FALSE, FALSE};
        // After a failed start the count is still 1, so further AddRefs return FALSE without a
        // retry until it is back at 0.
        if (GdiplusStartup(&g_token, &input, NULL) != 0) g_token = 0;
    }
    return g_token != 0;
}

void CGdiplusSession::Release()
{
    CCriticalSectionLock lock(Lock());
    // A negative count would keep the next AddRef from starting GDI+.
    if (g_nRefs == 0) return;
    if (--g_nRefs == 0 && g_token) {
        GdiplusShutdown(g_token);
        g_token = 0;
    }
}

BOOL CGdiplusSession::IsRunning()
{
    CCriticalSectionLock lock(Lock());
    return g_token != 0;
}
