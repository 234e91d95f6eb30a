// The installed program binds what some system libraries export only when
// first called. A binding that does not hold shows only in the real program,
// at the call: these cases make it call them.
#include <gtest/gtest.h>

#include "LauncherHarness.h"
#include "LauncherSettings.h"

#include <wincrypt.h>

using namespace launchertest;

namespace {

const DWORD kStartMs = 30000;

// The password as the settings store keeps it: protected for this user.
std::vector<BYTE> ProtectedPassword(const char* text)
{
    DATA_BLOB in = {(DWORD)strlen(text), (BYTE*)text};
    DATA_BLOB out = {0, nullptr};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
    std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return blob;
}

}  // namespace

// Reading a saved password at start-up unprotects it; saving the settings at
// the end protects it again.
TEST(LauncherImports, StartsAndEndsWithASavedProtectedPassword)
{
    testsupport::ScopedRegistryTree tree{HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER};
    const std::vector<BYTE> blob = ProtectedPassword("pass-1234");
    ASSERT_FALSE(blob.empty());
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Id", "user01", REG_MULTI_SZ));
    ASSERT_TRUE(testsupport::RegWriteBinary(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Password", blob.data(),
                                            (DWORD)blob.size()));
    ASSERT_TRUE(testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Saving", 1));

    Scratch scratch{"imports"};
    Manager manager;
    Launcher launcher;
    ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
    ASSERT_TRUE(launcher.Start("res:0"));
    HWND bar = nullptr;
    testsupport::PumpUntil(
        [&] { return (bar = FindProcessWindow(launcher.Pid(), nullptr, kBarTitle)) != nullptr || !launcher.IsRunning(); },
        kStartMs);
    ASSERT_NE(nullptr, bar) << (launcher.IsRunning() ? "no bar" : "the launcher ended before its bar showed");
    ASSERT_TRUE(launcher.Close(20000));
    EXPECT_EQ(0, launcher.Wait(0));
}
