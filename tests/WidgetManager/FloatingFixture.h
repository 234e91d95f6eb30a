// A floating window at (200, 200) over the test owner, with every composition
// recorded and nobody logged in, for the floating window's tests.
#pragma once
#include "FloatingHarness.h"
#include "LoginState.h"

#include <gtest/gtest.h>

namespace floatingtest {

class FloatingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearPortalLogin();
        ASSERT_TRUE(wnd.Create(200, 200, &owner));
        wnd.SetComposeWatcher(&watcher);
    }
    void TearDown() override
    {
        wnd.SetComposeWatcher(nullptr);
        wnd.DestroyWindow();
    }

    CTestOwner owner;
    CRecordingWatcher watcher;
    CFloatingWnd wnd;
};

}  // namespace floatingtest
