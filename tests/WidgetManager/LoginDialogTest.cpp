// The login dialog against the real registry of the test prefix: the field
// checks, cancelling, and what is stored for each choice.
#include <gtest/gtest.h>

#include "LauncherSettings.h"
#include "LoginDlg.h"
#include "LoginTestUtil.h"

using logintest::ClickControl;
using logintest::ControlText;
using logintest::Driver;
using logintest::FindDialogWith;
using logintest::PollUntil;
using logintest::PressKey;
using logintest::SetControlText;
using logintest::WaitForDialogWith;
using testsupport::RegReadRaw;
using testsupport::ScopedRegistryTree;

namespace {

// The fixture's registry guard, the two Stored helpers and the password check all use this one
// key, so a value the dialog leaves behind is looked up where the guard covers it.
const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";

// The stored text of a value (REG_MULTI_SZ or REG_SZ), up to its first zero.
std::string StoredText(const char* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // An absent value and an empty one must stay apart: the refused attempts expect "<missing>",
    // while an unticked save expects a value that is there but holds "".
    if (!RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, name, &type, &data)) return "<missing>";
    std::string s(data.begin(), data.end());
    size_t z = s.find('\0');
    return z == std::string::npos ? s : s.substr(0, z);
}

// Gives 0xFFFFFFFF when the value is absent or shorter than four bytes. The tests expect 0 or 1,
// so a flag that was never written cannot pass for a stored 0.
DWORD StoredDword(const char* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, name, &type, &data) || data.size() < 4) return 0xFFFFFFFF;
    return *reinterpret_cast<const DWORD*>(data.data());
}

// Drops the shared settings object before and after each test, so none starts with values another
// test left in memory. The registry guard is a member, so it is in place before SetUp and goes
// only after TearDown.
class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override { CLauncherSettings::DeleteInstance(); }
    void TearDown() override { CLauncherSettings::DeleteInstance(); }

    // Saves an account the way an earlier login would have.
    void SaveAccount(const char* id, const char* password, DWORD saving, DWORD autoLogin)
    {
        CLauncherSettings* s = CLauncherSettings::Instance();
        ASSERT_NE(nullptr, s);
        strcpy(s->m_szId, id);
        strcpy(s->m_szPassword, password);
        s->m_bSaving = saving;
        s->m_bAutoLogin = autoLogin;
        ASSERT_TRUE(s->Save());
        // Without this the dialog would find the object filled in above and the test would not
        // show that the account comes back from the registry.
        CLauncherSettings::DeleteInstance();
    }

    ScopedRegistryTree m_tree{HKEY_LOCAL_MACHINE, kManagerKey};
};

struct Typed {
    const char* id;
    const char* password;
    bool save;
    bool autoLogin;
};

// Types into the dialog, ticks the boxes as asked and presses OK; returns
// the texts of the messages shown meanwhile (each closed with its OK).
void TypeAndSubmit(const Typed& t, std::vector<std::string>* messages, bool* stayedOpen)
{
    // Runs beside the test through Driver, because DoModal does not return to the test until the
    // dialog has closed.
    HWND dlg = WaitForDialogWith(0, IDC_LOGIN_ID, 10000);
    if (!dlg) return;
    SetControlText(dlg, IDC_LOGIN_ID, t.id);
    SetControlText(dlg, IDC_LOGIN_PASSWORD, t.password);
    // BM_SETCHECK changes the box without a click notification, so the choice reaches the dialog
    // only when it reads the box's state.
    SendMessageA(GetDlgItem(dlg, IDC_LOGIN_SAVE), BM_SETCHECK, t.save ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(GetDlgItem(dlg, IDC_LOGIN_AUTO), BM_SETCHECK, t.autoLogin ? BST_CHECKED : BST_UNCHECKED, 0);
    ClickControl(dlg, IDC_DLG_OK);
    // A refused field shows a message and the dialog stays.
    HWND msg = nullptr;
    // Ends on either outcome: the dialog is gone (accepted) or a message is up (refused). The
    // window test comes first, so msg stays null once the dialog has closed.
    PollUntil([&] { return !IsWindow(dlg) || (msg = FindDialogWith(0, IDC_POPUP_TEXT)) != nullptr; }, 5000);
    if (msg) {
        messages->push_back(ControlText(msg, IDC_POPUP_TEXT));
        ClickControl(msg, IDC_DLG_OK);
        PollUntil([&] { return !IsWindow(msg); }, 5000);
        // Leaves the dialog time to close after its message; read at once, stayedOpen could be
        // true for a dialog that was about to go.
        Sleep(200);
        *stayedOpen = IsWindow(dlg) && IsWindowVisible(dlg);
        // A refused dialog is still modal, so it has to be closed here for DoModal to return; that
        // is where the caller's IDCANCEL comes from.
        PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
    }
}

}  // namespace

TEST_F(LoginDialogTest, BothFieldsAreRequiredAndTheIdIsAskedFirst)
{
    struct Case {
        Typed typed;
        const char* message;
    };
    const Case cases[] = {
        {{"", "", true, false}, "아이디를 입력해 주세요."},
        {{"", "secret", true, false}, "아이디를 입력해 주세요."},
        {{"user", "", true, false}, "비밀번호를 입력해 주세요."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> messages;
        bool stayedOpen = false;
        Driver driver([&] { TypeAndSubmit(c.typed, &messages, &stayedOpen); });
        CLoginDlg dlg;
        INT_PTR result = dlg.DoModal();
        // The driver writes messages and stayedOpen by reference, so they are read only after the
        // join.
        driver.Join();
        EXPECT_EQ(IDCANCEL, result);
        // With both fields empty there is still just one message, the one for the id.
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.message, messages[0]);
        EXPECT_TRUE(stayedOpen);
    }
    // Nothing was stored by the refused attempts.
    EXPECT_EQ("<missing>", StoredText("Id"));
}

TEST_F(LoginDialogTest, EscapeAndTheCloseButtonCancelWithoutTouchingTheStore)
{
    SaveAccount("earlier", "old-secret", 1, 1);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        Driver driver([&] {
            HWND dlg = WaitForDialogWith(0, IDC_LOGIN_ID, 10000);
            if (!dlg) return;
            // Both changes differ from the saved account, so a cancel that stored anything would
            // show up as another id or a Saving of 0.
            SetControlText(dlg, IDC_LOGIN_ID, "someone-else");
            SendMessageA(GetDlgItem(dlg, IDC_LOGIN_SAVE), BM_SETCHECK, BST_UNCHECKED, 0);
            if (way == 0) {
                PressKey(GetDlgItem(dlg, IDC_LOGIN_ID), VK_ESCAPE);
            } else {
                ClickControl(dlg, IDC_DLG_CLOSE);
            }
            // If the dialog ignores the key or button for five seconds, it is ended with 99, which
            // is not IDCANCEL, so the check on the result fails.
            if (!PollUntil([&] { return !IsWindow(dlg); }, 5000)) EndDialog(dlg, 99);
        });
        CLoginDlg dlg;
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        driver.Join();
        EXPECT_EQ("earlier", StoredText("Id"));
        EXPECT_EQ(1u, StoredDword("Saving"));
        EXPECT_EQ(1u, StoredDword("AutoLogin"));
    }
}

TEST_F(LoginDialogTest, OpensWithTheSavedIdEvenWhenSavingIsOff)
{
    SaveAccount("earlier", "", 0, 0);
    std::string shownId;
    // Starts as the opposite of what is expected, so the test fails if the driver never finds the
    // dialog.
    bool saveTicked = true;
    Driver driver([&] {
        HWND dlg = WaitForDialogWith(0, IDC_LOGIN_ID, 10000);
        if (!dlg) return;
        shownId = ControlText(dlg, IDC_LOGIN_ID);
        saveTicked = SendMessageA(GetDlgItem(dlg, IDC_LOGIN_SAVE), BM_GETCHECK, 0, 0) == BST_CHECKED;
        testsupport::SaveWindowBitmap(dlg, "login-dialog.png");
        ClickControl(dlg, IDC_DLG_CANCEL);
        if (!PollUntil([&] { return !IsWindow(dlg); }, 5000)) EndDialog(dlg, 99);
    });
    CLoginDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    driver.Join();
    EXPECT_EQ("earlier", shownId);
    EXPECT_FALSE(saveTicked);
}

// Saving chosen: the id is stored as text and the password only protected;
// saving not chosen later: both go, and the automatic login with them.
TEST_F(LoginDialogTest, SavingKeepsTheAccountProtectedAndUntickingRemovesIt)
{
    struct Case {
        Typed typed;
        const char* storedId;
        DWORD saving;
        DWORD autoLogin;
    };
    // The order matters: the first row stores an account that the second must remove. The second
    // also ticks the automatic login and expects 0, since that does not outlast an unticked save.
    const Case cases[] = {
        {{"navrel-user", "s3cret-pass", true, true}, "navrel-user", 1, 1},
        {{"other-user", "another-pass", false, true}, "", 0, 0},
        {{"third-user", "third-pass", false, false}, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.id);
        std::vector<std::string> messages;
        bool stayedOpen = false;
        Driver driver([&] { TypeAndSubmit(c.typed, &messages, &stayedOpen); });
        CLoginDlg dlg;
        INT_PTR result = dlg.DoModal();
        driver.Join();
        EXPECT_EQ(IDOK, result);
        EXPECT_TRUE(messages.empty());
        // The flow sends what was typed, whatever is stored.
        EXPECT_STREQ(c.typed.id, dlg.m_strId);
        EXPECT_STREQ(c.typed.password, dlg.m_strPassword);

        EXPECT_EQ(c.storedId, StoredText("Id"));
        EXPECT_EQ(c.saving, StoredDword("Saving"));
        EXPECT_EQ(c.autoLogin, StoredDword("AutoLogin"));
        DWORD type = 0;
        std::vector<BYTE> raw;
        // The value must exist in every row, even when nothing is saved; only its content differs.
        ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, "Password", &type, &raw));
        std::string bytes(raw.begin(), raw.end());
        EXPECT_EQ(std::string::npos, bytes.find(c.typed.password));
        if (c.saving) {
            EXPECT_EQ((DWORD)REG_BINARY, type);
            // For the saved row the plain password has 11 characters, so the stored bytes must
            // number at least 12.
            EXPECT_GT(raw.size(), strlen(c.typed.password));
            // The store reads it back.
            CLauncherSettings::DeleteInstance();
            EXPECT_STREQ(c.typed.password, CLauncherSettings::Instance()->m_szPassword);
        } else {
            EXPECT_TRUE(raw.empty());
        }
        // The checks may have loaded the settings again; dropping them lets the next row's dialog
        // start from the registry.
        CLauncherSettings::DeleteInstance();
    }
}
