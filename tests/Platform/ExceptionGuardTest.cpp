// The exception guard of every test program must see a fault that the
// platform swallows: an access violation inside a window procedure reached
// through SendMessage from another thread does not end the process under
// Wine, so without the guard a hostile-input test could pass over a crash.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const UINT kFaultMessage = WM_APP + 77;

LRESULT CALLBACK FaultingProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kFaultMessage) {
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        return 1;
    }
    return DefWindowProcA(hWnd, msg, wp, lp);
}

}  // namespace

TEST(ExceptionGuard, SeesAFaultThePlatformSwallowsInAWindowProcedure)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FaultingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ExceptionGuardFaulting";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hWnd);

    testsupport::ResetFatalExceptionCount();
    bool sent = false;
    std::thread sender([&] {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(hWnd, kFaultMessage, 0, 0, SMTO_NORMAL, 5000, &result);
        sent = true;
    });
    testsupport::PumpUntil([&] { return sent; }, 10000);
    sender.join();

    // The process lives on; only the guard knows.
    EXPECT_GE(testsupport::FatalExceptionCount(), 1);
    testsupport::ResetFatalExceptionCount();
    DestroyWindow(hWnd);
}
