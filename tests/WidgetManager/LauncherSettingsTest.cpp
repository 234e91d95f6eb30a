// The launcher's settings store against the real registry of the test prefix:
// defaults, stored values, the save-and-load round trip, the protected
// password, the lists, the look-ups, the automatic-start value, the
// migrations and what damaged or unreachable values give.
#include "LauncherSettings.h"
#include "TestSupport.h"
#include "WclOwners.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <shlobj.h>
#include <string.h>
#include <wincrypt.h>

#include <map>
#include <string>
#include <vector>

using testsupport::RegDeleteTree;
using testsupport::RegReadRaw;
using testsupport::RegWriteBinary;
using testsupport::RegWriteDword;
using testsupport::RegWriteString;
using testsupport::ScopedRegistryTree;

namespace {

// The other HKEY_LOCAL_MACHINE paths below lie under this key, so removing or dumping this one
// tree covers them together. Registry key names ignore case, so a test that spells it "Software"
// still works inside the same tree.
const char* const kTree = "SOFTWARE\\Tarvo Navrel";
const char* const kManager = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";
const char* const kAppList = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Launcher\\App";
const char* const kWidgetList = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager\\Widget";
const char* const kExecList = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager\\Exec";
// Ends in a backslash because the tests append a service's key name to it directly, as in kAppInfo
// + "XCM".
const char* const kAppInfo = "SOFTWARE\\Tarvo Navrel\\AppInfo\\";
// Used with HKEY_CURRENT_USER and therefore outside kTree. The fixture's tree guard does not cover
// it, so a test that touches it needs a ScopedRunValue.
const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Writes exactly the given bytes with the given type.
bool WriteRaw(const char* key, const char* name, DWORD type, const std::string& bytes)
{
    return RegWriteBinary(HKEY_LOCAL_MACHINE, key, name, bytes.data(), (DWORD)bytes.size(), type);
}

// The text of a value as a reader of this suite sees it: up to the first NUL.
std::string ReadTextValue(HKEY root, const char* key, const char* name, DWORD* type = nullptr)
{
    std::vector<BYTE> data;
    DWORD t = 0;
    // A marker instead of an empty string, because an empty value that exists and a value that
    // does not exist are different results in this suite.
    if (!RegReadRaw(root, key, name, &t, &data)) return "<missing>";
    if (type) *type = t;
    std::string s(data.begin(), data.end());
    // When there is no NUL, find gives npos and substr returns the whole text, so values stored
    // without a terminator read correctly. The bytes "first\0second" give "first".
    return s.substr(0, s.find('\0'));
}

// Passes null for the type and the data because only the result counts. A value of an unexpected
// type or with no bytes still exists.
bool ValueExists(HKEY root, const char* key, const char* name)
{
    return RegReadRaw(root, key, name, nullptr, nullptr);
}

// Opens the key for reading and never creates it, so it can prove that a load left the registry
// untouched. A key that exists but may not be read also gives false.
bool KeyExists(const char* key)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// Opens a stored password independently of the settings class, with the key of the current user
// and no extra entropy. The tests can thus check what is on disk and not merely that the class can
// read back its own output.
std::string Unprotect(const std::vector<BYTE>& blob)
{
    DATA_BLOB in = {(DWORD)blob.size(), const_cast<BYTE*>(blob.data())};
    DATA_BLOB out = {0, nullptr};
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail instead of showing a prompt, which would hang
    // an unattended run.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return "<not protected>";
    // Takes the full decrypted length, not the text up to a NUL. A terminator stored inside the
    // blob would therefore make the comparison with the expected password fail.
    std::string s(reinterpret_cast<char*>(out.pbData), out.cbData);
    // The system allocates the output buffer and the caller has to release it with LocalFree, so
    // the text is copied out first.
    LocalFree(out.pbData);
    return s;
}

// Every value below a key, recursively, for before-and-after comparisons.
void Dump(HKEY parent, const std::string& path, std::map<std::string, std::string>* out)
{
    // A key that cannot be opened adds nothing. This is also the normal case for a tree that does
    // not exist yet, whose dump is an empty map.
    HKEY h;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        char name[512];
        BYTE data[4096];
        // Both lengths are in-out arguments: the call replaces the buffer sizes with the sizes it
        // used. They have to be set again on each pass, or a short entry would shrink the buffer
        // offered for the next one.
        DWORD nameLen = sizeof(name), size = sizeof(data), type = 0;
        if (RegEnumValueA(h, i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        (*out)[path + "|" + name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), size);
    }
    // Subkeys get an entry of their own, marked "<key>", so that a newly created but empty key
    // also shows up as a difference. Values are joined to their path with "|" and subkeys with a
    // backslash, which keeps a value and a subkey of the same name apart.
    for (DWORD i = 0;; ++i) {
        char name[512];
        DWORD nameLen = sizeof(name);
        if (RegEnumKeyExA(h, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        (*out)[path + "\\" + name] = "<key>";
        Dump(parent, path + "\\" + name, out);
    }
    RegCloseKey(h);
}

// Takes a snapshot that can be compared with ==. The map sorts by path, so the order in which the
// registry enumerates its entries has no influence. The migration tests compare two snapshots to
// show that a second run changes nothing.
std::map<std::string, std::string> DumpTree()
{
    std::map<std::string, std::string> m;
    Dump(HKEY_LOCAL_MACHINE, kTree, &m);
    return m;
}

// With the trailing backslash, because the class keeps its module folder in that form and the
// default widget folder is built by appending "VexoWidget\\" to it.
std::string ModuleDir()
{
    return testsupport::BinDir() + "\\";
}

// Keeps the automatic-start value of the test prefix's user as it was.
class ScopedRunValue {
public:
    ScopedRunValue()
    {
        // Type and bytes are saved as they are, so the value can be put back unchanged whatever it
        // holds. It is then deleted, so that the test starts without one.
        m_had = RegReadRaw(HKEY_CURRENT_USER, kRun, "Glidebar", &m_type, &m_data);
        Delete();
    }
    ~ScopedRunValue()
    {
        // Deletes first in either case. If there was no value before the test, this alone restores
        // the earlier state; otherwise the saved bytes are written back with their own type.
        Delete();
        if (m_had) RegWriteBinary(HKEY_CURRENT_USER, kRun, "Glidebar", m_data.data(), (DWORD)m_data.size(), m_type);
    }
    static void Delete()
    {
        HKEY h;
        // KEY_SET_VALUE is the right that deleting a value needs. If the key does not open there
        // is no value to remove, and a failed delete is ignored because the value may well be
        // absent.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kRun, 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
            RegDeleteValueA(h, "Glidebar");
            RegCloseKey(h);
        }
    }

private:
    bool m_had = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

// Lets the test prefix's user only read a key, as a user without
// administrative rights would, and gives the key back full access after.
class ScopedReadOnlyKey {
public:
    // In the descriptor, P stops inheritance from the parent, so that no wider right comes in from
    // above, and the single entry gives everyone (WD) read access (KR). The destructor sets the
    // same entry with full access (KA). A failure is kept for Ok, since a constructor cannot
    // return it.
    explicit ScopedReadOnlyKey(const char* key) : m_key(key) { m_ok = SetDacl("D:P(A;OICI;KR;;;WD)"); }
    ~ScopedReadOnlyKey() { SetDacl("D:P(A;OICI;KA;;;WD)"); }
    bool Ok() const { return m_ok; }

private:
    bool SetDacl(const char* sddl)
    {
        PSECURITY_DESCRIPTOR sd = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr)) return false;
        HKEY h;
        bool ok = false;
        // Asks only for WRITE_DAC. The destructor has to open the key while the read-only list is
        // in force, and Windows grants the owner of a key this right even if the list does not
        // mention it. Asking for more would be refused at that point.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, m_key, 0, WRITE_DAC, &h) == ERROR_SUCCESS) {
            // Changes this one key and not its existing subkeys, so a test that wants a list below
            // it read-only as well needs a second guard.
            ok = RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
            RegCloseKey(h);
        }
        LocalFree(sd);
        return ok;
    }
    // Only the pointer is kept, and the destructor uses it again, so the text has to outlive the
    // guard. The callers pass the constants from the top.
    const char* m_key;
    bool m_ok = false;
};

class LauncherSettingsTest : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the shared instance is gone before the
    // tree guard does its work. Tests that never asked for the instance are fine too, as deleting
    // nothing is allowed.
    void TearDown() override { CLauncherSettings::DeleteInstance(); }
    // Every test of the fixture gets its own guard around the tree. The tests count on starting
    // without it: the first one, for instance, expects kManager to be missing after a load.
    ScopedRegistryTree m_tree{HKEY_LOCAL_MACHINE, kTree};
};

}  // namespace

// Defaults --------------------------------------------------------------------

TEST_F(LauncherSettingsTest, NoKeyGivesTheFirstStartDefaultsAndLoadCreatesNothing)
{
    CLauncherSettings s;
    EXPECT_STREQ(ModuleDir().c_str(), s.m_szModuleDir);
    EXPECT_FALSE(s.m_bLoaded);
    EXPECT_TRUE(s.Load());
    EXPECT_TRUE(s.m_bLoaded);
    EXPECT_EQ(1u, s.m_nDeskBar);
    EXPECT_EQ(1u, s.m_bOnlyNavrel);
    // Differs from the next test on purpose. With no key at all "First" is 0 and "Search" is
    // empty, whereas a key that exists without these values gives 1 and "FINDLE".
    EXPECT_EQ(0u, s.m_bFirst);
    for (DWORD v : {s.m_bAutoStart, s.m_bHide, s.m_bAutoLogin, s.m_bZemaView, s.m_bSaving, s.m_nAppWidth,
                    s.m_nWidgetWidth, s.m_nExecWidth, s.m_nAppHeight, s.m_nWidgetHeight, s.m_nExecHeight})
        EXPECT_EQ(0u, v);
    for (const char* t : {s.m_szWidgetFolder, s.m_szId, s.m_szPassword, s.m_szServer, s.m_szSearch})
        EXPECT_STREQ("", t);
    EXPECT_FALSE(KeyExists(kManager));

    // Saving is what creates the key. The empty search text is written as a real, empty value, so
    // the next load finds it and does not fall back to the default for a missing one.
    EXPECT_TRUE(s.Save());
    EXPECT_TRUE(KeyExists(kManager));
    DWORD type = 0;
    EXPECT_EQ("", ReadTextValue(HKEY_LOCAL_MACHINE, kManager, "Search", &type));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, type);
}

TEST_F(LauncherSettingsTest, EmptyKeyGivesTheMissingValueDefaults)
{
    // Writing into the Widget subkey creates kManager on the way as its parent, without a single
    // value of its own. This is the state under test, and the following line confirms it.
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager + std::string("\\Widget"), "Count", 0));
    ASSERT_TRUE(KeyExists(kManager));
    CLauncherSettings s;
    s.Load();
    EXPECT_EQ(1u, s.m_bFirst);
    EXPECT_STREQ("FINDLE", s.m_szSearch);
    EXPECT_EQ(ModuleDir() + "VexoWidget\\", s.m_szWidgetFolder);
    EXPECT_EQ(1u, s.m_nDeskBar);
    EXPECT_EQ(1u, s.m_bOnlyNavrel);
    EXPECT_EQ(0u, s.m_bSaving);
    EXPECT_STREQ("", s.m_szServer);
}

// Stored values, good and bad --------------------------------------------------

TEST_F(LauncherSettingsTest, StoredValuesTable)
{
    // Pointers to members let one table row name the field it fills, so a single loop covers all
    // settings of a kind. The flags fit NumberField as well because the class keeps them as
    // DWORDs.
    typedef char(CLauncherSettings::*TextField)[LAUNCHER_SETTINGS_TEXT_SIZE];
    typedef DWORD CLauncherSettings::*NumberField;
    struct TextCase {
        const char* name;
        DWORD type;
        std::string bytes;
        TextField field;
        std::string expected;
    };
    const std::string widgetDefault = ModuleDir() + "VexoWidget\\";
    // Rows with an embedded zero give their length explicitly, because a std::string built from a
    // bare literal stops at the first zero. The "Search" rows also fix the limit: 1023 bytes are
    // taken, while 1024 bytes give the default rather than a cut text. A wrong type is treated
    // like a missing value, so "Id" becomes empty and "Search" becomes "FINDLE".
    const TextCase texts[] = {
        {"Server", REG_MULTI_SZ, "127.0.0.1", &CLauncherSettings::m_szServer, "127.0.0.1"},
        {"Server", REG_MULTI_SZ, std::string("127.0.0.1\0", 10), &CLauncherSettings::m_szServer, "127.0.0.1"},
        {"Server", REG_SZ, std::string("localhost\0", 10), &CLauncherSettings::m_szServer, "localhost"},
        {"Id", REG_MULTI_SZ, "홍길동", &CLauncherSettings::m_szId, "홍길동"},
        {"Id", REG_MULTI_SZ, std::string("first\0second", 12), &CLauncherSettings::m_szId, "first"},
        {"Id", REG_DWORD, std::string("\x01\x00\x00\x00", 4), &CLauncherSettings::m_szId, ""},
        {"Search", REG_MULTI_SZ, "", &CLauncherSettings::m_szSearch, ""},
        {"Search", REG_MULTI_SZ, "검색사이트", &CLauncherSettings::m_szSearch, "검색사이트"},
        {"Search", REG_DWORD, std::string("\x01\x00\x00\x00", 4), &CLauncherSettings::m_szSearch, "FINDLE"},
        {"Search", REG_BINARY, "abc", &CLauncherSettings::m_szSearch, "FINDLE"},
        {"Search", REG_MULTI_SZ, std::string(1023, 's'), &CLauncherSettings::m_szSearch, std::string(1023, 's')},
        {"Search", REG_MULTI_SZ, std::string(1024, 's'), &CLauncherSettings::m_szSearch, "FINDLE"},
        {"Search", REG_MULTI_SZ, std::string(200000, 's'), &CLauncherSettings::m_szSearch, "FINDLE"},
        {"WidgetFolder", REG_MULTI_SZ, "D:\\Widgets\\", &CLauncherSettings::m_szWidgetFolder, "D:\\Widgets\\"},
        {"WidgetFolder", REG_QWORD, std::string(8, '\0'), &CLauncherSettings::m_szWidgetFolder, widgetDefault},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.bytes.substr(0, 20));
        RegDeleteTree(HKEY_LOCAL_MACHINE, kManager);
        // Creates the key, so that the load takes the path for an existing key, and serves as the
        // neighbour that must survive the bad value.
        ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "Hide", 1));
        ASSERT_TRUE(WriteRaw(kManager, c.name, c.type, c.bytes));
        CLauncherSettings s;
        s.Load();
        // The expression reads as s.*(c.field), since member access binds tighter than the
        // pointer-to-member operator.
        EXPECT_EQ(c.expected, std::string(s.*c.field));
        EXPECT_EQ(1u, s.m_bHide);  // a bad value costs nothing else
    }

    struct NumberCase {
        const char* name;
        DWORD type;
        std::string bytes;
        NumberField field;
        DWORD expected;
    };
    // The bytes are in little-endian order, so "\x10\x01\x00\x00" is 0x110, or 272. A number
    // counts only as a REG_DWORD of four bytes: the text "3" and a DWORD of two bytes both give
    // the default of 1. For rows with bad data the expected number is the default for a missing
    // value, which is 1 for "First" and "OnlyNavrel" and 0 for the heights.
    const NumberCase numbers[] = {
        {"DeskBar", REG_DWORD, std::string("\x03\x00\x00\x00", 4), &CLauncherSettings::m_nDeskBar, 3},
        {"DeskBar", REG_SZ, std::string("3\0", 2), &CLauncherSettings::m_nDeskBar, 1},
        {"DeskBar", REG_MULTI_SZ, "2", &CLauncherSettings::m_nDeskBar, 1},
        {"DeskBar", REG_BINARY, std::string("\x02\x00", 2), &CLauncherSettings::m_nDeskBar, 1},
        {"DeskBar", REG_DWORD, std::string("\x02\x00", 2), &CLauncherSettings::m_nDeskBar, 1},
        {"First", REG_QWORD, std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8), &CLauncherSettings::m_bFirst, 1},
        {"First", REG_DWORD, std::string(4, '\0'), &CLauncherSettings::m_bFirst, 0},
        {"OnlyNavrel", REG_DWORD, std::string(4, '\0'), &CLauncherSettings::m_bOnlyNavrel, 0},
        {"OnlyNavrel", REG_BINARY, std::string(50000, '\0'), &CLauncherSettings::m_bOnlyNavrel, 1},
        {"AutoStart", REG_DWORD, std::string("\x01\x00\x00\x00", 4), &CLauncherSettings::m_bAutoStart, 1},
        {"AutoLogin", REG_DWORD, std::string("\x01\x00\x00\x00", 4), &CLauncherSettings::m_bAutoLogin, 1},
        {"ZemaView", REG_DWORD, std::string("\x01\x00\x00\x00", 4), &CLauncherSettings::m_bZemaView, 1},
        {"Saving", REG_DWORD, std::string("\x01\x00\x00\x00", 4), &CLauncherSettings::m_bSaving, 1},
        {"AppWidth", REG_DWORD, std::string("\x10\x01\x00\x00", 4), &CLauncherSettings::m_nAppWidth, 0x110},
        {"WidgetWidth", REG_DWORD, std::string("\x20\x00\x00\x00", 4), &CLauncherSettings::m_nWidgetWidth, 0x20},
        {"ExecWidth", REG_DWORD, std::string("\x30\x00\x00\x00", 4), &CLauncherSettings::m_nExecWidth, 0x30},
        {"AppHeight", REG_DWORD, std::string("\x40\x00\x00\x00", 4), &CLauncherSettings::m_nAppHeight, 0x40},
        {"WidgetHeight", REG_DWORD, std::string("\x50\x00\x00\x00", 4), &CLauncherSettings::m_nWidgetHeight, 0x50},
        {"ExecHeight", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4), &CLauncherSettings::m_nExecHeight, 0xFFFFFFFF},
        {"ExecHeight", REG_SZ, std::string("77\0", 3), &CLauncherSettings::m_nExecHeight, 0},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(std::string(c.name) + " of type " + std::to_string(c.type));
        RegDeleteTree(HKEY_LOCAL_MACHINE, kManager);
        // Does the same for the numbers as "Hide" does for the texts: it makes the key exist and
        // shows that the rest of the load goes on after a bad value.
        ASSERT_TRUE(WriteRaw(kManager, "Server", REG_MULTI_SZ, "portal"));
        ASSERT_TRUE(WriteRaw(kManager, c.name, c.type, c.bytes));
        CLauncherSettings s;
        s.Load();
        EXPECT_EQ(c.expected, s.*c.field);
        EXPECT_STREQ("portal", s.m_szServer);
    }
}

// Round trip -----------------------------------------------------------------

TEST_F(LauncherSettingsTest, SaveThenLoadGivesBackEverySetting)
{
    CLauncherSettings a;
    a.Load();
    strcpy(a.m_szWidgetFolder, "C:\\위젯\\");
    strcpy(a.m_szId, "user01");
    strcpy(a.m_szPassword, "pa ss 암호");
    strcpy(a.m_szServer, "127.0.0.1");
    strcpy(a.m_szSearch, "");
    // Needs two bytes, 258 in decimal, so a store that kept only the lowest byte would give 2 and
    // fail.
    a.m_nDeskBar = 0x0102;
    a.m_bAutoStart = 1;
    a.m_bHide = 1;
    a.m_bAutoLogin = 1;
    a.m_bZemaView = 1;
    // The defaults for "OnlyNavrel" and "First" are 1 when the key exists, so storing 0 in both
    // proves that the values were really written and read. The sizes below all differ from one
    // another, which would reveal two fields that had been swapped.
    a.m_bOnlyNavrel = 0;
    a.m_bSaving = 1;
    a.m_bFirst = 0;
    a.m_nAppWidth = 11;
    a.m_nWidgetWidth = 12;
    a.m_nExecWidth = 13;
    a.m_nAppHeight = 21;
    a.m_nWidgetHeight = 22;
    a.m_nExecHeight = 23;
    ASSERT_TRUE(a.Save());

    // A second object is needed, because another Load on the first one would refresh only the
    // account and would not read the other settings from the registry.
    CLauncherSettings b;
    b.Load();
    EXPECT_STREQ(a.m_szWidgetFolder, b.m_szWidgetFolder);
    EXPECT_STREQ(a.m_szId, b.m_szId);
    EXPECT_STREQ(a.m_szPassword, b.m_szPassword);
    EXPECT_STREQ(a.m_szServer, b.m_szServer);
    EXPECT_STREQ("", b.m_szSearch);  // an empty stored text stays empty, no default
    EXPECT_EQ(a.m_nDeskBar, b.m_nDeskBar);
    EXPECT_EQ(a.m_bAutoStart, b.m_bAutoStart);
    EXPECT_EQ(a.m_bHide, b.m_bHide);
    EXPECT_EQ(a.m_bAutoLogin, b.m_bAutoLogin);
    EXPECT_EQ(a.m_bZemaView, b.m_bZemaView);
    EXPECT_EQ(a.m_bOnlyNavrel, b.m_bOnlyNavrel);
    EXPECT_EQ(a.m_bSaving, b.m_bSaving);
    EXPECT_EQ(a.m_bFirst, b.m_bFirst);
    EXPECT_EQ(a.m_nAppWidth, b.m_nAppWidth);
    EXPECT_EQ(a.m_nWidgetWidth, b.m_nWidgetWidth);
    EXPECT_EQ(a.m_nExecWidth, b.m_nExecWidth);
    EXPECT_EQ(a.m_nAppHeight, b.m_nAppHeight);
    EXPECT_EQ(a.m_nWidgetHeight, b.m_nWidgetHeight);
    EXPECT_EQ(a.m_nExecHeight, b.m_nExecHeight);

    // On disk: texts as multi-strings of their bytes, numbers as DWORDs.
    for (const char* name : {"Server", "Id", "WidgetFolder", "Search"}) {
        SCOPED_TRACE(name);
        DWORD type = 0;
        std::vector<BYTE> raw;
        ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kManager, name, &type, &raw));
        EXPECT_EQ((DWORD)REG_MULTI_SZ, type);
        std::string text = ReadTextValue(HKEY_LOCAL_MACHINE, kManager, name);
        EXPECT_LE(raw.size(), text.size() + 1);
    }
    for (const char* name : {"DeskBar", "AutoStart", "Hide", "AutoLogin", "ZemaView", "OnlyNavrel", "Saving", "First",
                             "AppWidth", "WidgetWidth", "ExecWidth", "AppHeight", "WidgetHeight", "ExecHeight"}) {
        SCOPED_TRACE(name);
        DWORD type = 0;
        std::vector<BYTE> raw;
        ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kManager, name, &type, &raw));
        EXPECT_EQ((DWORD)REG_DWORD, type);
        EXPECT_EQ(4u, raw.size());
    }
}

TEST_F(LauncherSettingsTest, LaterLoadRefreshesOnlyTheAccount)
{
    CLauncherSettings s;
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "DeskBar", 2));
    s.Load();
    ASSERT_EQ(2u, s.m_nDeskBar);
    // After this there are three different numbers in play: 2 as loaded, 4 in this object's memory
    // and 8 that the dialog object saves. The check for 4 further down shows that the second load
    // neither goes back to the first nor picks up the last.
    s.m_nDeskBar = 4;  // changed in memory, not yet saved

    // Stands for another part of the program with a store of its own. Its first load is a full
    // one, and its save writes all settings, so the registry then differs from s in more than the
    // account.
    CLauncherSettings dialog;
    dialog.Load();
    strcpy(dialog.m_szId, "newid");
    strcpy(dialog.m_szPassword, "newpw");
    dialog.m_bSaving = 1;
    dialog.m_nDeskBar = 8;
    dialog.m_nAppWidth = 99;
    ASSERT_TRUE(dialog.Save());

    EXPECT_TRUE(s.Load());
    EXPECT_STREQ("newid", s.m_szId);
    EXPECT_STREQ("newpw", s.m_szPassword);
    EXPECT_EQ(1u, s.m_bSaving);
    EXPECT_EQ(4u, s.m_nDeskBar);
    // The registry holds 99 by now, but the width is not part of the account, so the value from
    // the first load stays.
    EXPECT_EQ(0u, s.m_nAppWidth);

    // Values that disappeared read as empty and "Saving" as 0.
    RegDeleteTree(HKEY_LOCAL_MACHINE, kManager);
    // Brings the key back with nothing but a "Saving" of the wrong type. That separates this case
    // from the missing key below: here the account is cleared, and the text "1" is not converted
    // to a number, so the flag falls from 1 to 0.
    ASSERT_TRUE(WriteRaw(kManager, "Saving", REG_SZ, std::string("1\0", 2)));
    s.Load();
    EXPECT_STREQ("", s.m_szId);
    EXPECT_STREQ("", s.m_szPassword);
    EXPECT_EQ(0u, s.m_bSaving);

    // A missing key changes nothing.
    RegDeleteTree(HKEY_LOCAL_MACHINE, kManager);
    strcpy(s.m_szId, "kept");
    s.Load();
    EXPECT_STREQ("kept", s.m_szId);
}

// Password ---------------------------------------------------------------------

TEST_F(LauncherSettingsTest, PasswordIsStoredProtected)
{
    // The part in plain letters gives the raw bytes something to be searched for, and the Korean
    // part shows that bytes beyond ASCII survive protection unchanged.
    const char* password = "secret 비밀번호 1234";
    CLauncherSettings a;
    a.Load();
    strcpy(a.m_szPassword, password);
    ASSERT_TRUE(a.Save());

    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kManager, "Password", &type, &raw));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    std::string rawText(raw.begin(), raw.end());
    EXPECT_EQ(std::string::npos, rawText.find("secret"));
    EXPECT_EQ(password, Unprotect(raw));

    CLauncherSettings b;
    b.Load();
    EXPECT_STREQ(password, b.m_szPassword);

    // An empty password is stored as an empty binary and read back empty.
    b.m_szPassword[0] = '\0';
    ASSERT_TRUE(b.Save());
    ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kManager, "Password", &type, &raw));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    // Protecting an empty text would still give a blob with content, so an empty value shows that
    // nothing is protected in this case. The load has to accept a binary of zero bytes as an empty
    // password.
    EXPECT_TRUE(raw.empty());
    CLauncherSettings c;
    c.Load();
    EXPECT_STREQ("", c.m_szPassword);
}

TEST_F(LauncherSettingsTest, PlainPasswordOfAnEarlierInstallationIsReadAndProtectedAtOnce)
{
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
        std::string expected;
    };
    // The rows cover both text types, with and without a terminating zero. The longest one has
    // 1023 characters and its zero, 1024 bytes in all, and must come back without loss.
    const Case cases[] = {
        {"multi-string", REG_MULTI_SZ, "old pass 옛암호", "old pass 옛암호"},
        {"multi-string with a zero", REG_MULTI_SZ, std::string("oldpass\0", 8), "oldpass"},
        {"string", REG_SZ, std::string("plainsz\0", 8), "plainsz"},
        {"longest string with its zero", REG_SZ, std::string(1023, 'q') + '\0', std::string(1023, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTree(HKEY_LOCAL_MACHINE, kManager);
        ASSERT_TRUE(WriteRaw(kManager, "Password", c.type, c.bytes));
        ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "DeskBar", 3));

        CLauncherSettings s;
        s.Load();
        EXPECT_EQ(c.expected, s.m_szPassword);
        EXPECT_EQ(3u, s.m_nDeskBar);

        // No save: the load itself has replaced the plain value.
        DWORD type = 0;
        std::vector<BYTE> raw;
        ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kManager, "Password", &type, &raw));
        EXPECT_EQ((DWORD)REG_BINARY, type);
        // Compares the full decrypted length, so the zero that some rows stored after the text
        // must not have been carried into the blob.
        EXPECT_EQ(c.expected, Unprotect(raw));

        // This load meets the protected form that the first one left behind. It shows that the
        // conversion did not cost the user the password.
        CLauncherSettings again;
        again.Load();
        EXPECT_EQ(c.expected, again.m_szPassword);
    }
}

TEST_F(LauncherSettingsTest, DamagedPasswordReadsEmptyAndCostsNothingElse)
{
    const std::string good = "x";
    const struct {
        const char* what;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"garbage blob", REG_BINARY, std::string("\x01\x00\x00\x00garbage that is not protected", 33)},
        {"truncated blob", REG_BINARY, std::string(40, '\x01')},
        {"absurd plain text", REG_MULTI_SZ, std::string(5000, 'p')},
        {"absurd blob", REG_BINARY, std::string(100000, '\x02')},
        {"dword", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTree(HKEY_LOCAL_MACHINE, kManager);
        ASSERT_TRUE(WriteRaw(kManager, "Id", REG_MULTI_SZ, "someone"));
        ASSERT_TRUE(WriteRaw(kManager, "Password", c.type, c.bytes));
        ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "AutoLogin", 1));
        CLauncherSettings s;
        // Puts an old text into memory first. Without it the check for an empty password would
        // also pass if the load merely left the field as the constructor set it.
        strcpy(s.m_szPassword, "stale");
        s.Load();
        EXPECT_STREQ("", s.m_szPassword);
        EXPECT_STREQ("someone", s.m_szId);
        EXPECT_EQ(1u, s.m_bAutoLogin);
    }

    // A blob protected by someone else (other entropy stands in for another
    // user's key) does not open either.
    const char* text = "other";
    // The length 5 is that of "other" without its zero. The entropy below is counted with sizeof
    // and so includes its zero, which does not matter as long as nobody opens the blob with it.
    DATA_BLOB in = {5, reinterpret_cast<BYTE*>(const_cast<char*>(text))};
    char entropyText[] = "other user";
    DATA_BLOB entropy = {sizeof(entropyText), reinterpret_cast<BYTE*>(entropyText)};
    DATA_BLOB out = {0, nullptr};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    // Overwrites just the password of the last table row. What is stored now is a well-formed
    // blob, unlike the garbage above, so the failure comes from the decryption itself.
    ASSERT_TRUE(RegWriteBinary(HKEY_LOCAL_MACHINE, kManager, "Password", out.pbData, out.cbData));
    LocalFree(out.pbData);
    CLauncherSettings s;
    s.Load();
    EXPECT_STREQ("", s.m_szPassword);
}

// Rights -----------------------------------------------------------------------

TEST_F(LauncherSettingsTest, UserWhoMayOnlyReadGetsTheSettingsAndSaveReportsFailure)
{
    // Everything has to be written before the guards below take the rights away. "Search" is left
    // out deliberately, to show that a missing value still gets its default under read-only
    // access.
    ASSERT_TRUE(WriteRaw(kManager, "Server", REG_MULTI_SZ, "10.0.0.1"));
    ASSERT_TRUE(WriteRaw(kManager, "Password", REG_MULTI_SZ, "plainpw"));
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "DeskBar", 5));
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "First", 0));
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kExecList, "Count", 0));
    ScopedReadOnlyKey readOnly(kManager);
    // The guard on kManager does not reach a list that exists already, so the list gets its own.
    // Both guards end with the test body, before the fixture's tree guard, which therefore finds
    // the keys with full access again.
    ScopedReadOnlyKey readOnlyList(kExecList);
    ASSERT_TRUE(readOnly.Ok());
    ASSERT_TRUE(readOnlyList.Ok());
    HKEY h;
    // Checks the precondition itself. If the key still opened with full access, the failures
    // expected below would say nothing about the class.
    ASSERT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kManager, 0, KEY_ALL_ACCESS, &h))
        << "the platform does not enforce the key's rights";

    CLauncherSettings s;
    s.Load();
    EXPECT_STREQ("10.0.0.1", s.m_szServer);
    EXPECT_STREQ("plainpw", s.m_szPassword);  // read, though it cannot be rewritten protected
    EXPECT_EQ(5u, s.m_nDeskBar);
    EXPECT_EQ(0u, s.m_bFirst);
    EXPECT_STREQ("FINDLE", s.m_szSearch);

    s.m_nDeskBar = 6;
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(6u, s.m_nDeskBar);  // memory keeps what the user chose
    // A fresh object reads the registry in full and finds the old 5, so the failed save did not
    // change this value on disk.
    CLauncherSettings t;
    t.Load();
    EXPECT_EQ(5u, t.m_nDeskBar);

    EXPECT_FALSE(CLauncherSettings::WriteExecEntry(1, "x"));
    CString text;
    // The count is still 0: the refused entry has not been counted, and reading the list works
    // without the right to write it.
    EXPECT_EQ(0, CLauncherSettings::ReadExecEntry(-1, text));
}

TEST_F(LauncherSettingsTest, WritesThatCannotCreateTheirKeyReportFailure)
{
    // A non-volatile key cannot be created below a volatile one.
    HKEY h;
    // The three lists and the settings key all lie below this key, so none of them can be created
    // while it is volatile. The next step proves this with a direct attempt before the class is
    // asked.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget", 0, nullptr,
                                             REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    RegCloseKey(h);
    ASSERT_NE(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kManager, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &h, nullptr));

    CLauncherSettings s;
    s.Load();
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(CLauncherSettings::WriteWidgetEntry(1, "w"));
    EXPECT_FALSE(CLauncherSettings::WriteExecEntry(0, ""));
    // The service information lies outside the volatile key, so its address could be written. The
    // call must report failure all the same, because the list entry itself could not be stored.
    EXPECT_FALSE(CLauncherSettings::WriteAppEntry(1, "XCM", "", "http://127.0.0.1/"));
    EXPECT_FALSE(CLauncherSettings::WriteRegString(HKEY_LOCAL_MACHINE, kManager, "v", "t"));
    // Fails because this function creates its key, which is impossible here. A value that is
    // merely absent below a usable key counts as success, as the tests for the automatic start
    // show.
    EXPECT_FALSE(CLauncherSettings::DeleteRegValue(HKEY_LOCAL_MACHINE, kManager, "v"));
    EXPECT_FALSE(KeyExists(kManager));
}

// Lists ------------------------------------------------------------------------

namespace {

// One row for each kind of list, so that the same checks run against all three. The read function
// takes an item number counted from 1 and returns it, or takes -1 and returns the number of items.
// The write function returns whether the item was stored.
struct ListCase {
    const char* what;
    const char* key;
    const char* prefix;
    int (*read)(int, CString&);
    BOOL (*write)(int, LPCSTR);
};

// Fits the service list to the common signature by dropping the looked-up path and address. These
// have a test of their own.
int ReadApp(int n, CString& text)
{
    CString path, url;
    return CLauncherSettings::ReadAppEntry(n, text, path, url);
}

// Passes an empty address, for which the class writes no service information, so the list tests
// stay within the list's own key.
BOOL WriteApp(int n, LPCSTR text)
{
    return CLauncherSettings::WriteAppEntry(n, text, "", "");
}

const ListCase kLists[] = {
    {"services", kAppList, "App", ReadApp, WriteApp},
    {"widgets", kWidgetList, "Widget", CLauncherSettings::ReadWidgetEntry, CLauncherSettings::WriteWidgetEntry},
    {"quick-run", kExecList, "Exec", CLauncherSettings::ReadExecEntry, CLauncherSettings::WriteExecEntry},
};

}  // namespace

TEST_F(LauncherSettingsTest, ListsRoundTripAndAnEmptyListWritesOnlyTheCount)
{
    for (const ListCase& l : kLists) {
        SCOPED_TRACE(l.what);
        const char* items[] = {"Deskreach", "액자위젯", "C:\\Program Files\\Tarvo Navrel\\QuickRun\\메모장.lnk"};
        CString text;
        EXPECT_EQ(-1, l.read(-1, text));  // no key
        // Writing an item also sets the count to its number, so items have to be written in
        // ascending order: after 1, 2 and 3 the count is 3.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(l.write(i + 1, items[i]));
        ASSERT_EQ(3, l.read(-1, text));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(i + 1, l.read(i + 1, text));
            EXPECT_STREQ(items[i], text);
        }
        DWORD type = 0;
        std::string name = std::string(l.prefix) + "2";
        EXPECT_EQ(items[1], ReadTextValue(HKEY_LOCAL_MACHINE, l.key, name.c_str(), &type));
        EXPECT_EQ((DWORD)REG_MULTI_SZ, type);

        // Shrinking to one item leaves the rest in place, unread.
        ASSERT_TRUE(l.write(1, "only"));
        // Rewriting item 1 last is how a list is shortened: it sets the count to 1 and does not
        // delete "App2" or "App3". Readers therefore have to ask for the count and not go by the
        // values that exist.
        EXPECT_EQ(1, l.read(-1, text));
        EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, l.key, (std::string(l.prefix) + "3").c_str()));

        // Number 0 is the way to store an empty list. It sets the count to 0 and writes no item,
        // so there must be no value whose name ends in 0. The count 0 is also distinct from the -1
        // of a list that was never written.
        ASSERT_TRUE(l.write(0, ""));
        EXPECT_EQ(0, l.read(-1, text));
        EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, l.key, (std::string(l.prefix) + "0").c_str()));
        // A negative number is refused and must not reach the count, as the next check shows. In
        // the read function -1 has a meaning, in the write function it has none.
        EXPECT_FALSE(l.write(-1, "x"));
        EXPECT_EQ(0, l.read(-1, text));
    }
}

TEST_F(LauncherSettingsTest, BadListsTable)
{
    const struct {
        const char* what;
        DWORD type;
        std::string count;
        int expectedCount;
    } counts[] = {
        {"count larger than the items", REG_DWORD, std::string("\x05\x00\x00\x00", 4), 5},
        {"absurd count", REG_DWORD, std::string("\x40\x42\x0F\x00", 4), LAUNCHER_LIST_MAX_ITEMS},
        {"count with the top bit", REG_DWORD, std::string("\xFE\xFF\xFF\xFF", 4), LAUNCHER_LIST_MAX_ITEMS},
        {"count of all ones", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4), LAUNCHER_LIST_MAX_ITEMS},
        {"count as text", REG_SZ, std::string("2\0", 2), -1},
        {"count as binary", REG_BINARY, std::string("\x02\x00", 2), -1},
    };
    for (const ListCase& l : kLists) {
        for (const auto& c : counts) {
            SCOPED_TRACE(std::string(l.what) + ": " + c.what);
            RegDeleteTree(HKEY_LOCAL_MACHINE, l.key);
            // Item 1 is good, item 2 has the wrong type, item 3 is too long and item 4 is not
            // written at all. The reads below take them in this order.
            ASSERT_TRUE(WriteRaw(l.key, (std::string(l.prefix) + "1").c_str(), REG_MULTI_SZ, "first"));
            ASSERT_TRUE(WriteRaw(l.key, (std::string(l.prefix) + "2").c_str(), REG_DWORD, std::string(4, '\x07')));
            ASSERT_TRUE(WriteRaw(l.key, (std::string(l.prefix) + "3").c_str(), REG_MULTI_SZ, std::string(3000, 'L')));
            ASSERT_TRUE(WriteRaw(l.key, "Count", c.type, c.count));
            CString text = "stale";
            EXPECT_EQ(c.expectedCount, l.read(-1, text));
            // An item is read by its number alone, without regard to the count, so this also works
            // in the rows where the count is unusable and gives -1.
            EXPECT_EQ(1, l.read(1, text));
            EXPECT_STREQ("first", text);
            text = "stale";
            // A bad item still returns its number and gives an empty text. The caller can go on to
            // the next item, and the "stale" text set before each read shows that the old content
            // is really cleared.
            EXPECT_EQ(2, l.read(2, text));  // wrong type
            EXPECT_STREQ("", text);
            text = "stale";
            EXPECT_EQ(3, l.read(3, text));  // absurd length
            EXPECT_STREQ("", text);
            text = "stale";
            EXPECT_EQ(4, l.read(4, text));  // missing
            EXPECT_STREQ("", text);
        }
        RegDeleteTree(HKEY_LOCAL_MACHINE, l.key);
        ASSERT_TRUE(WriteRaw(l.key, (std::string(l.prefix) + "1").c_str(), REG_MULTI_SZ, "first"));
        CString text;
        EXPECT_EQ(-1, l.read(-1, text));  // key without "Count"
    }
}

// Look-ups ---------------------------------------------------------------------

TEST_F(LauncherSettingsTest, AppInfoLookupTable)
{
    // The key names here are not the service names: "Deskreach" is stored under DSKRCH and
    // "Slatewall" under SLATWL. The last row exists in the registry although no known service
    // leads to it. A null address leaves "url" out altogether.
    const struct {
        const char* key;
        const char* path;
        const char* url;
    } stored[] = {
        {"DSKRCH", "C:\\Deskreach\\agent.exe", "http://127.0.0.1/deskreach"},
        {"SLATWL", "http://127.0.0.1/board", nullptr},
        {"XCM", "C:\\XCM\\XCM.exe", "http://127.0.0.1/xcm"},
        {"MYGLIMMO", "http://127.0.0.1/glimmo", "http://127.0.0.1/glimmo-setup"},
        {"WHOKNOWS", "C:\\x.exe", "http://127.0.0.1/x"},
    };
    for (const auto& s : stored) {
        std::string key = std::string(kAppInfo) + s.key;
        if (s.path) {
            ASSERT_TRUE(WriteRaw(key.c_str(), "path", REG_MULTI_SZ, s.path));
        }
        if (s.url) {
            ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, "url", s.url));
        }
    }
    // The look-up ignores case. Once a service is found, both texts are set, so the missing
    // address of "slatewall" becomes empty. If nothing is found, neither is touched and both keep
    // "unchanged".
    const struct {
        const char* service;
        bool found;
        const char* path;
        const char* url;
    } cases[] = {
        {"Deskreach", true, "C:\\Deskreach\\agent.exe", "http://127.0.0.1/deskreach"},
        {"DESKREACH", true, "C:\\Deskreach\\agent.exe", "http://127.0.0.1/deskreach"},
        {"slatewall", true, "http://127.0.0.1/board", ""},
        {"xcm", true, "C:\\XCM\\XCM.exe", "http://127.0.0.1/xcm"},
        {"Glimmo", true, "http://127.0.0.1/glimmo", "http://127.0.0.1/glimmo-setup"},
        {"Homenook", false, "unchanged", "unchanged"},  // no key
        {"WhoKnows", false, "unchanged", "unchanged"},  // not one of ours
        {"MYGLIMMO", false, "unchanged", "unchanged"},  // a key name is not a service name
        {"", false, "unchanged", "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        CString path = "unchanged", url = "unchanged";
        EXPECT_EQ(c.found, CLauncherSettings::LookupAppInfo(c.service, path, url) != FALSE);
        EXPECT_STREQ(c.path, path);
        EXPECT_STREQ(c.url, url);
    }

    // A list item is looked up as it is read.
    ASSERT_TRUE(CLauncherSettings::WriteAppEntry(1, "XCM", "", ""));
    ASSERT_TRUE(CLauncherSettings::WriteAppEntry(2, "Unknown", "", ""));
    CString name, path, url;
    EXPECT_EQ(1, CLauncherSettings::ReadAppEntry(1, name, path, url));
    EXPECT_STREQ("XCM", name);
    EXPECT_STREQ("C:\\XCM\\XCM.exe", path);
    EXPECT_STREQ("http://127.0.0.1/xcm", url);
    // The item exists and its name is returned, but no known service bears that name. The path
    // therefore keeps what the caller put in, just as with a failed look-up.
    path = "p";
    EXPECT_EQ(2, CLauncherSettings::ReadAppEntry(2, name, path, url));
    EXPECT_STREQ("Unknown", name);
    EXPECT_STREQ("p", path);
}

TEST_F(LauncherSettingsTest, WriteAppEntryWritesTheAddressOfThreeServicesOnly)
{
    const struct {
        const char* service;
        const char* key;
        const char* url;
        bool written;
    } cases[] = {
        {"Deskreach", "DSKRCH", "http://127.0.0.1/d", true},
        {"slatewall", "SLATWL", "http://127.0.0.1/s", true},
        {"XCM", "XCM", "http://127.0.0.1/x", true},
        {"Glimmo", "MYGLIMMO", "http://127.0.0.1/g", false},
        {"Homenook", "33HMNK", "http://127.0.0.1/h", false},
        {"Deskreach", "DSKRCH", "", false},  // an empty address leaves the old one
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + c.url);
        std::string key = std::string(kAppInfo) + c.key;
        // Removes what an earlier row may have written, so that an address found below can only
        // come from this call. "Deskreach" appears twice in the table, first with an address and
        // then without one.
        RegDeleteTree(HKEY_LOCAL_MACHINE, key);
        ASSERT_TRUE(CLauncherSettings::WriteAppEntry(++n, c.service, "C:\\not\\written.exe", c.url));
        // The path argument is accepted but not stored for any service in the table. Only the
        // address can reach the registry through this function.
        EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, key.c_str(), "path"));
        DWORD type = 0;
        std::string url = ReadTextValue(HKEY_LOCAL_MACHINE, key.c_str(), "url", &type);
        if (c.written) {
            EXPECT_EQ(c.url, url);
            EXPECT_EQ((DWORD)REG_SZ, type);
        } else {
            EXPECT_EQ("<missing>", url);
        }
    }
    CString name, path, url;
    // Each row wrote the next item number, so the count ends at 6, the number of rows. The list
    // entry is stored even for services whose address is not.
    EXPECT_EQ(n, CLauncherSettings::ReadAppEntry(-1, name, path, url));
}

TEST_F(LauncherSettingsTest, DebugFlagAndConnectionManagerPath)
{
    // Three states in a row: no value gives 0, a DWORD of 1 gives 1, and the text "1" gives 0
    // again because it is not converted.
    EXPECT_EQ(0u, CLauncherSettings::GetDebugFlag());
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, "Software\\Tarvo Navrel\\BrimWidget", "Debug", 1));
    EXPECT_EQ(1u, CLauncherSettings::GetDebugFlag());
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, "Software\\Tarvo Navrel\\BrimWidget", "Debug", "1"));
    EXPECT_EQ(0u, CLauncherSettings::GetDebugFlag());

    CString path = "x";
    // The fixed path is the fallback for a missing key and, two steps later, for a key that holds
    // only an address. The "x" set before shows that the argument is overwritten in either case.
    CLauncherSettings::GetConnectionManagerPath(path);
    EXPECT_STREQ("C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe", path);
    ASSERT_TRUE(WriteRaw((std::string(kAppInfo) + "XCM").c_str(), "url", REG_MULTI_SZ, "http://127.0.0.1/"));
    CLauncherSettings::GetConnectionManagerPath(path);
    EXPECT_STREQ("C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe", path);  // key without a path
    ASSERT_TRUE(WriteRaw((std::string(kAppInfo) + "XCM").c_str(), "path", REG_MULTI_SZ, "D:\\연결\\XCM.exe"));
    CLauncherSettings::GetConnectionManagerPath(path);
    EXPECT_STREQ("D:\\연결\\XCM.exe", path);
}

// Automatic start ----------------------------------------------------------------

TEST_F(LauncherSettingsTest, AutoStartValueHoldsTheQuotedProgramPath)
{
    // Has to come before the first call to ApplyAutoStart, because it saves the user's own value
    // and clears it. Its destructor restores the value even if an ASSERT leaves the test early.
    ScopedRunValue run;
    char exe[MAX_PATH] = {};
    // The value is to start the running program, which in this test is the test executable, so the
    // expected path is taken from the process and not written out.
    GetModuleFileNameA(nullptr, exe, sizeof(exe));

    CLauncherSettings s;
    s.m_bAutoStart = 1;
    ASSERT_TRUE(s.ApplyAutoStart());
    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(RegReadRaw(HKEY_CURRENT_USER, kRun, "Glidebar", &type, &raw));
    EXPECT_EQ((DWORD)REG_SZ, type);
    // The quotes keep a path with spaces together as one program name when Windows runs the value
    // as a command line.
    std::string expected = std::string("\"") + exe + "\"";
    EXPECT_EQ(expected, ReadTextValue(HKEY_CURRENT_USER, kRun, "Glidebar"));
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(0, raw.back());  // a REG_SZ value ends in its zero

    s.m_bAutoStart = 0;
    EXPECT_TRUE(s.ApplyAutoStart());
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kRun, "Glidebar"));
    EXPECT_TRUE(s.ApplyAutoStart());  // nothing to delete is no failure
}

TEST_F(LauncherSettingsTest, WriteRegStringAndDeleteRegValueCreateTheirKey)
{
    // Neither "Scratch" nor "Deep" exists at this point, so the write has to create more than one
    // level.
    const std::string key = std::string(kTree) + "\\Scratch\\Deep";
    ASSERT_TRUE(CLauncherSettings::WriteRegString(HKEY_LOCAL_MACHINE, key.c_str(), "v", "텍스트"));
    DWORD type = 0;
    EXPECT_EQ("텍스트", ReadTextValue(HKEY_LOCAL_MACHINE, key.c_str(), "v", &type));
    EXPECT_EQ((DWORD)REG_SZ, type);
    ASSERT_TRUE(CLauncherSettings::DeleteRegValue(HKEY_LOCAL_MACHINE, key.c_str(), "v"));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, key.c_str(), "v"));
    const std::string other = std::string(kTree) + "\\Scratch\\Other";
    // Deleting from a key that does not exist succeeds and leaves the key behind, empty. The check
    // after it makes this side effect part of the expected behaviour.
    EXPECT_TRUE(CLauncherSettings::DeleteRegValue(HKEY_LOCAL_MACHINE, other.c_str(), "v"));
    EXPECT_TRUE(KeyExists(other.c_str()));
}

// Migrations ---------------------------------------------------------------------

TEST_F(LauncherSettingsTest, MigrateAppEntriesRenamesTheFirstEarlierNameOnceAndForAll)
{
    const struct {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"earlier name", {"Deskreach", "MyGlimmo", "XCM"}, {"Deskreach", "Glimmo", "XCM"}},
        {"text containing it", {"Tarvo MyGlimmo TV"}, {"Glimmo"}},
        {"other earlier name", {"Glim Mo", "Slatewall"}, {"Glimmo", "Slatewall"}},
        {"two earlier names", {"MyGlimmo", "Glim Mo"}, {"Glimmo", "Glim Mo"}},
        {"current name first", {"Glimmo", "MyGlimmo"}, {"Glimmo", "MyGlimmo"}},
        {"other case", {"myglimmo", "GLIM MO"}, {"myglimmo", "GLIM MO"}},
        {"korean neighbour", {"홈누크", "MyGlimmo"}, {"홈누크", "Glimmo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the whole tree and not only the list, because the migration also writes service
        // information outside the list's key.
        RegDeleteTree(HKEY_LOCAL_MACHINE, kTree);
        for (size_t i = 0; i < c.before.size(); ++i)
            ASSERT_TRUE(CLauncherSettings::WriteAppEntry((int)i + 1, c.before[i].c_str(), "", ""));

        CLauncherSettings::MigrateAppEntries();
        CString name, path, url;
        ASSERT_EQ((int)c.after.size(), CLauncherSettings::ReadAppEntry(-1, name, path, url));
        for (size_t i = 0; i < c.after.size(); ++i) {
            CLauncherSettings::ReadAppEntry((int)i + 1, name, path, url);
            EXPECT_EQ(c.after[i], std::string(name));
        }
        // The snapshot is taken after the first run and covers the service information too. It
        // shows that the migration can run at every start without changing anything more.
        const auto once = DumpTree();
        CLauncherSettings::MigrateAppEntries();
        EXPECT_EQ(once, DumpTree());
    }
}

TEST_F(LauncherSettingsTest, MigrateAppEntriesWritesTheServiceAddresses)
{
    CLauncherSettings::MigrateAppEntries();
    EXPECT_FALSE(KeyExists(kAppList));  // the list is never created here
    const struct {
        const char* key;
        const char* name;
        const char* value;
    } expected[] = {
        {"MYGLIMMO", "path", LAUNCHER_GLIMMO_PATH},
        {"SLATWL", "path", LAUNCHER_SLATEWALL_PATH},
        {"33HMNK", "url", LAUNCHER_HOMENOOK_URL},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        DWORD type = 0;
        EXPECT_EQ(e.value, ReadTextValue(HKEY_LOCAL_MACHINE, (std::string(kAppInfo) + e.key).c_str(), e.name, &type));
        EXPECT_EQ((DWORD)REG_SZ, type);
    }
    const auto once = DumpTree();
    CLauncherSettings::MigrateAppEntries();
    EXPECT_EQ(once, DumpTree());

    // The look-up finds what the migration wrote.
    CString path, url;
    // The migration writes its addresses as REG_SZ, while the look-up table above stores its paths
    // as REG_MULTI_SZ. This step shows that the look-up accepts the first form as well.
    ASSERT_TRUE(CLauncherSettings::LookupAppInfo("Glimmo", path, url));
    EXPECT_STREQ(LAUNCHER_GLIMMO_PATH, path);
}

namespace {

void Touch(const std::string& path, const char* content = "x")
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Inside a helper a failed ASSERT leaves only the helper. The calling test goes on, but it is
    // already marked as failed.
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, content, (DWORD)strlen(content), &written, nullptr);
    CloseHandle(h);
}

std::string Content(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The same marker stands in the table rows for a file that must be gone, so presence and
    // content are checked with one comparison. A file that cannot be opened for another reason,
    // such as a handle still held elsewhere, gives the marker too.
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[64] = {};
    DWORD read = 0;
    ReadFile(h, buf, sizeof(buf) - 1, &read, nullptr);
    CloseHandle(h);
    return std::string(buf, read);
}

}  // namespace

TEST_F(LauncherSettingsTest, MigrateShortcutsTable)
{
    const std::string prog = "Tarvo Navrel\\";
    // Each row: files present before (name -> content) and the files expected after.
    const struct {
        const char* what;
        std::map<std::string, std::string> before;
        std::map<std::string, std::string> after;
    } cases[] = {
        {"desktop: earlier renamed",
         {{"D\\Navrel Launcher.lnk", "old"}},
         {{"D\\Navrel Launcher.lnk", "<missing>"}, {"D\\Tarvo NAVREL Launcher.lnk", "old"}}},
        {"desktop: current kept, earlier deleted",
         {{"D\\Navrel Launcher.lnk", "old"}, {"D\\Tarvo NAVREL Launcher.lnk", "new"}},
         {{"D\\Navrel Launcher.lnk", "<missing>"}, {"D\\Tarvo NAVREL Launcher.lnk", "new"}}},
        {"programs: earlier renamed",
         {{"P\\" + prog + "Navrel Launcher.lnk", "old"}},
         {{"P\\" + prog + "Navrel Launcher.lnk", "<missing>"}, {"P\\" + prog + "Tarvo NAVREL Launcher.lnk", "old"}}},
        {"uninstall: the first present of the earlier ones is renamed, the others go",
         {{"P\\" + prog + "Uninstall Tarvo NAVREL Launcher.lnk", "second"},
          {"P\\" + prog + "Tarvo NAVREL Launcher 삭제.lnk", "third"}},
         {{"P\\" + prog + "Uninstall Tarvo NAVREL Launcher.lnk", "<missing>"},
          {"P\\" + prog + "Tarvo NAVREL Launcher 삭제.lnk", "<missing>"},
          {"P\\" + prog + "Tarvo NAVREL Launcher Uninstall.lnk", "second"}}},
        {"uninstall: korean earlier name",
         {{"P\\" + prog + "Tarvo NAVREL Launcher 삭제.lnk", "third"}},
         {{"P\\" + prog + "Tarvo NAVREL Launcher 삭제.lnk", "<missing>"},
          {"P\\" + prog + "Tarvo NAVREL Launcher Uninstall.lnk", "third"}}},
        {"uninstall: current kept, all earlier deleted",
         {{"P\\" + prog + "Uninstall Navrel Launcher.lnk", "first"},
          {"P\\" + prog + "Uninstall Tarvo NAVREL Launcher.lnk", "second"},
          {"P\\" + prog + "Tarvo NAVREL Launcher 삭제.lnk", "third"},
          {"P\\" + prog + "Tarvo NAVREL Launcher Uninstall.lnk", "current"}},
         {{"P\\" + prog + "Uninstall Navrel Launcher.lnk", "<missing>"},
          {"P\\" + prog + "Uninstall Tarvo NAVREL Launcher.lnk", "<missing>"},
          {"P\\" + prog + "Tarvo NAVREL Launcher 삭제.lnk", "<missing>"},
          {"P\\" + prog + "Tarvo NAVREL Launcher Uninstall.lnk", "current"}}},
        {"nothing to do",
         {{"D\\Other.lnk", "other"}},
         {{"D\\Other.lnk", "other"}, {"D\\Tarvo NAVREL Launcher.lnk", "<missing>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = testsupport::ScratchDir("shortcuts");
        CreateDirectoryA((root + "\\D").c_str(), nullptr);
        CreateDirectoryA((root + "\\P").c_str(), nullptr);
        CreateDirectoryA((root + "\\P\\Tarvo Navrel").c_str(), nullptr);
        for (const auto& f : c.before) Touch(root + "\\" + f.first, f.second.c_str());

        // Both folders are passed in, so the table runs on scratch folders and never touches the
        // real desktop. The test after this one covers the way the real folder is found.
        CLauncherSettings::MigrateShortcutsIn((root + "\\D").c_str(), (root + "\\P").c_str());
        for (const auto& f : c.after) EXPECT_EQ(f.second, Content(root + "\\" + f.first)) << f.first;

        // A second start finds nothing left to do.
        CLauncherSettings::MigrateShortcutsIn((root + "\\D").c_str(), (root + "\\P").c_str());
        for (const auto& f : c.after) EXPECT_EQ(f.second, Content(root + "\\" + f.first)) << f.first;
    }
    // Folders the shell could not give are skipped.
    CLauncherSettings::MigrateShortcutsIn("", nullptr);
}

// A file written and kept open so that nobody can open it for reading until
// the handle goes; renaming or deleting it stays allowed. The virtual
// desktop's explorer opens every new file on the desktop folders within a
// millisecond or so, to show it, and while it has it open the file can be
// neither renamed nor deleted: a shortcut made a moment before the
// migration would then keep its old name, which no installation's shortcut,
// made long before, meets.
void TouchHeld(CScopedHandle& held, const std::string& path, const char* content)
{
    // Sharing only deletion makes any attempt to open the file for reading fail, while a rename or
    // a delete still succeeds. The caller's object owns the handle and decides when the file
    // becomes readable.
    held.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.IsValid()) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(held.Get(), content, (DWORD)strlen(content), &written, nullptr));
}

// Deletes a file that explorer may still be reading (see TouchHeld).
bool DeleteWhenFree(const std::string& path)
{
    // Tries again for up to 5000 milliseconds, as another process may hold the file for a moment.
    // A file that is already gone counts as success, so callers need not check whether it exists.
    return testsupport::PumpUntil(
        [&] { return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; }, 5000);
}

TEST_F(LauncherSettingsTest, MigrateShortcutsUsesTheCommonDesktop)
{
    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, 0, desktop)));
    CreateDirectoryA(desktop, nullptr);
    const std::string earlier = std::string(desktop) + "\\Navrel Launcher.lnk";
    const std::string current = std::string(desktop) + "\\Tarvo NAVREL Launcher.lnk";
    const bool hadCurrent = GetFileAttributesA(current.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::string saved = hadCurrent ? Content(current) : "";
    // The current name has to be free, because a shortcut under that name makes the migration
    // delete the earlier one instead of renaming it.
    ASSERT_TRUE(DeleteWhenFree(current));
    {
        // The block ends the hold on the file after the migration and before the checks. Content
        // opens the file for reading, which the held handle would refuse, and the renamed file
        // would then be reported as missing.
        CScopedHandle held;
        TouchHeld(held, earlier, "desk");
        CLauncherSettings s;
        s.MigrateShortcuts();
    }
    EXPECT_EQ("<missing>", Content(earlier));
    EXPECT_EQ("desk", Content(current));

    EXPECT_TRUE(DeleteWhenFree(current));
    if (hadCurrent) Touch(current, saved.c_str());
}

// Lifecycle ---------------------------------------------------------------------

TEST_F(LauncherSettingsTest, SingletonIsCreatedLoadedOnceAndClearedWhenDeleted)
{
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "DeskBar", 2));
    CLauncherSettings* p = CLauncherSettings::Instance();
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->m_bLoaded);
    EXPECT_EQ(2u, p->m_nDeskBar);
    EXPECT_EQ(p, CLauncherSettings::Instance());

    // Later uses do not load in full again.
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kManager, "DeskBar", 3));
    // On an object that is already loaded this refreshes only the account, so the 3 now in the
    // registry does not replace the 2 in memory.
    p->Load();
    EXPECT_EQ(2u, CLauncherSettings::Instance()->m_nDeskBar);

    CLauncherSettings::DeleteInstance();
    CLauncherSettings::DeleteInstance();  // nothing left to delete
    // A new object starts unloaded and therefore reads everything, which is when the 3 arrives.
    CLauncherSettings* q = CLauncherSettings::Instance();
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(3u, q->m_nDeskBar);

    // Deleting the object itself clears the pointer too.
    delete q;
    // If the destructor left the shared pointer set, this call would return the object just
    // deleted. A loaded object here shows that a new one was made.
    CLauncherSettings* r = CLauncherSettings::Instance();
    ASSERT_NE(nullptr, r);
    EXPECT_TRUE(r->m_bLoaded);

    // A store of its own (a refused second instance) leaves the singleton alone.
    {
        // The destructor may clear the shared pointer only if it is the shared object that goes.
        // This one is created and destroyed while the shared object lives, and the pointer must
        // still be the same afterwards.
        CLauncherSettings own;
        own.Load();
    }
    EXPECT_EQ(r, CLauncherSettings::Instance());
}
