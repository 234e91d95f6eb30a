// The launcher's registry key wrapper against the real registry of the test
// prefix: what each operation records, how texts are written and read back,
// and what a read-only or missing key gives.
#include "RegistryKey.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

using testsupport::RegReadRaw;
using testsupport::RegWriteBinary;
using testsupport::RegWriteDword;
using testsupport::ScopedRegistryTree;

namespace {

const char* const kRoot = "SOFTWARE\\Tarvo Navrel Tests";
// Lies below kRoot, so the guard that the fixture holds on kRoot covers what the tests write here.
const char* const kKey = "SOFTWARE\\Tarvo Navrel Tests\\RegistryKey";

// GoogleTest builds a new fixture object for each test, so m_tree lives as long as one test. The
// first test needs kKey to be missing when it starts, which keys left behind by another test would
// spoil.
class RegistryKeyTest : public testing::Test {
protected:
    ScopedRegistryTree m_tree{HKEY_LOCAL_MACHINE, kRoot};
};

// The caller gives the length, so zero bytes are kept and a terminator is included or left out at
// will: Bytes("1", 2) holds the digit and its zero, Bytes("5", 1) the digit alone.
std::vector<BYTE> Bytes(const char* p, size_t n)
{
    return std::vector<BYTE>(reinterpret_cast<const BYTE*>(p), reinterpret_cast<const BYTE*>(p) + n);
}

// With all outputs null the query does nothing but test the handle. Ask right after the expected
// close, since Windows may give a closed handle's value to the next object opened.
bool HandleIsOpen(HKEY h)
{
    return RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
}

}  // namespace

TEST_F(RegistryKeyTest, OpenMissingFailsThenCreateOpens)
{
    CRegistryKey key;
    EXPECT_EQ(0, key.m_lResult);
    EXPECT_EQ(nullptr, key.m_hKey);
    EXPECT_EQ(nullptr, key.m_pszSubKey);

    EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.m_lResult);
    EXPECT_EQ(nullptr, key.m_hKey);
    // This compares addresses, not characters: the wrapper keeps the caller's pointer, even after
    // a failed open. The name must therefore live as long as m_pszSubKey is read.
    EXPECT_EQ(kKey, key.m_pszSubKey);

    ASSERT_TRUE(key.SetDword("x", 1) == FALSE);  // no key: the system's own failure
    EXPECT_NE(0, key.m_lResult);

    // The same object recovers from the failed open and the failed write: success sets the result
    // back to 0, with type and size at 0.
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_EQ(0, key.m_lResult);
    EXPECT_EQ(0u, key.m_dwType);
    EXPECT_EQ(0u, key.m_dwSize);
    EXPECT_NE(nullptr, key.m_hKey);

    ASSERT_TRUE(key.SetDword("Number", 7));
    EXPECT_EQ((DWORD)REG_DWORD, key.m_dwType);
    EXPECT_EQ(4u, key.m_dwSize);
    // Opening again must wipe the type and the size of 4 that SetDword recorded, so they cannot be
    // mistaken for facts about the newly opened key.
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_EQ(0u, key.m_dwType);
    EXPECT_EQ(0u, key.m_dwSize);
    DWORD v = 0;
    EXPECT_TRUE(key.QueryDword("Number", &v));
    EXPECT_EQ(7u, v);
}

TEST_F(RegistryKeyTest, ClosesTheKeyItTookOverAndTheOneItHeldBeforeOpening)
{
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kKey, "n", 1));
    HKEY h1 = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &h1));
    {
        // The wrapper takes over a handle opened elsewhere and closes it at the end of this block,
        // so the code that opened h1 must not close it again.
        CRegistryKey key(h1);
        EXPECT_EQ(h1, key.m_hKey);
        DWORD v = 0;
        EXPECT_TRUE(key.QueryDword("n", &v));
        EXPECT_EQ(1u, v);
    }
    EXPECT_FALSE(HandleIsOpen(h1));

    HKEY h2 = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &h2));
    CRegistryKey key(h2);
    // Opening a missing key still lets go of the one held.
    EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel Tests\\Missing"));
    // The old handle goes even though the new open failed. A caller cannot fall back on the
    // previous key after a failed Open.
    EXPECT_FALSE(HandleIsOpen(h2));
    EXPECT_EQ(nullptr, key.m_hKey);
    // The key is already null here, and the destructor still runs after this, so closing has to be
    // harmless with nothing held.
    key.Close();  // a second close does nothing
}

// Both the type and the size must be right. Binary data of 4 bytes fails on type, a dword of 2
// bytes on size.
TEST_F(RegistryKeyTest, QueryDwordAcceptsOnlyAFourByteDword)
{
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        bool ok;
        DWORD expected;
    };
    const DWORD five = 5;
    // The low half of this number is 5, so a reader that cut eight bytes down to four would return
    // a believable 5 instead of failing.
    const unsigned long long big = 0x100000005ull;
    const Case cases[] = {
        {"dword", REG_DWORD, Bytes(reinterpret_cast<const char*>(&five), 4), true, 5},
        {"text", REG_SZ, Bytes("1", 2), false, 0},
        {"multi-string", REG_MULTI_SZ, Bytes("5", 1), false, 0},
        {"binary of 4 bytes", REG_BINARY, Bytes(reinterpret_cast<const char*>(&five), 4), false, 0},
        {"dword of 2 bytes", REG_DWORD, Bytes("\x05\x00", 2), false, 0},
        {"qword", REG_QWORD, Bytes(reinterpret_cast<const char*>(&big), 8), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RegWriteBinary(HKEY_LOCAL_MACHINE, kKey, "v", c.data.data(), (DWORD)c.data.size(), c.type));
        CRegistryKey key;
        ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kKey, KEY_READ));
        // A marker no case expects as its result. It must survive a failed query, which lets
        // callers set a default first and ignore the failure.
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(c.ok, key.QueryDword("v", &v) != FALSE);
        EXPECT_EQ(c.ok ? c.expected : 0xDEADBEEF, v);
        // The type found is recorded even when the value is refused, so a caller can tell a wrong
        // type from a missing value.
        EXPECT_EQ(c.type, key.m_dwType);
        if (!c.ok) {
            // Reading four bytes of binary data is no error to the system, so the wrapper has to
            // report a failure of its own here.
            EXPECT_NE(0, key.m_lResult);
        }
    }

    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kKey, KEY_READ));
    DWORD v = 42;
    EXPECT_FALSE(key.QueryDword("missing", &v));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.m_lResult);
    EXPECT_EQ(42u, v);
}

TEST_F(RegistryKeyTest, ReadAccessReadsButRefusesWrites)
{
    ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, kKey, "n", 3));
    CRegistryKey key;
    // KEY_READ does not include the right to set values, which Windows also demands for deleting
    // one.
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kKey, KEY_READ));
    DWORD v = 0;
    EXPECT_TRUE(key.QueryDword("n", &v));
    EXPECT_EQ(3u, v);

    // A failed raw write returns the system's code and records nothing.
    LONG before = key.m_lResult;
    // Taken after a successful query, so these hold that query's results and any change made by
    // the raw write would show.
    DWORD type = key.m_dwType, size = key.m_dwSize;
    LONG rc = key.SetDwordRaw("n", 9);
    EXPECT_EQ(ERROR_ACCESS_DENIED, rc);
    EXPECT_EQ(before, key.m_lResult);
    EXPECT_EQ(type, key.m_dwType);
    EXPECT_EQ(size, key.m_dwSize);

    // Unlike the raw call, this one returns FALSE and puts the system's code in m_lResult.
    EXPECT_FALSE(key.SetDword("n", 9));
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.m_lResult);
    EXPECT_FALSE(key.DeleteValue("n"));
    // Still 3, so neither the refused writes nor the refused delete touched the value.
    EXPECT_TRUE(key.QueryDword("n", &v));
    EXPECT_EQ(3u, v);
}

TEST_F(RegistryKeyTest, SetDwordRawWritesAndReturnsSuccess)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_EQ(ERROR_SUCCESS, key.SetDwordRaw("n", 11));
    EXPECT_EQ(0u, key.m_dwType);  // still what Create recorded
    DWORD v = 0;
    EXPECT_TRUE(key.QueryDword("n", &v));
    EXPECT_EQ(11u, v);
}

TEST_F(RegistryKeyTest, SetValueAndDeleteValue)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kKey));
    // The zeros inside show that the given length decides what is stored: stopping at the first
    // zero would keep 1 byte of the 5.
    const BYTE blob[] = {1, 0, 2, 0, 3};
    ASSERT_TRUE(key.SetValue("blob", blob, sizeof(blob), REG_BINARY));
    EXPECT_EQ((DWORD)REG_BINARY, key.m_dwType);
    EXPECT_EQ(5u, key.m_dwSize);

    // QueryValue leaves the bytes after the data alone.
    BYTE buf[8];
    memset(buf, 'X', sizeof(buf));
    ASSERT_TRUE(key.QueryValue("blob", buf, sizeof(buf)));
    EXPECT_EQ((DWORD)REG_BINARY, key.m_dwType);
    EXPECT_EQ(5u, key.m_dwSize);
    EXPECT_EQ(0, memcmp(buf, blob, 5));
    // Index 5 is the first byte past the data. QueryValue adds no terminator, so text read this
    // way is not a C string unless its zero was stored.
    EXPECT_EQ('X', buf[5]);

    // Too small a buffer fails with the system's code.
    EXPECT_FALSE(key.QueryValue("blob", buf, 2));
    EXPECT_EQ(ERROR_MORE_DATA, key.m_lResult);

    ASSERT_TRUE(key.DeleteValue("blob"));
    // A delete that succeeds clears the type and size left by the last query, as there is no value
    // for them to describe.
    EXPECT_EQ(0u, key.m_dwType);
    EXPECT_EQ(0u, key.m_dwSize);
    EXPECT_FALSE(key.QueryValue("blob", buf, sizeof(buf)));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.m_lResult);
    EXPECT_FALSE(key.DeleteValue("blob"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.m_lResult);
}

TEST_F(RegistryKeyTest, SetTextWritesTheBytesWithoutATerminator)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kKey));
    const char* text = "서버 127.0.0.1";
    ASSERT_TRUE(key.SetText("t", text));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, key.m_dwType);
    // strlen leaves out the terminator, so the recorded size is that of the characters alone.
    EXPECT_EQ((DWORD)strlen(text), key.m_dwSize);

    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kKey, "t", &type, &raw));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, type);
    // The platform may keep one zero more than was written.
    ASSERT_GE(raw.size(), strlen(text));
    ASSERT_LE(raw.size(), strlen(text) + 1);
    EXPECT_EQ(0, memcmp(raw.data(), text, strlen(text)));
    if (raw.size() > strlen(text)) {
        EXPECT_EQ(0, raw.back());
    }

    char buf[64];
    // The stored bytes need not end in a zero, so QueryText has to put one after them itself.
    ASSERT_TRUE(key.QueryText("t", buf, sizeof(buf)));
    EXPECT_STREQ(text, buf);

    ASSERT_TRUE(key.SetText("empty", ""));
    EXPECT_EQ(0u, key.m_dwSize);
    // Filled first because an empty value supplies no bytes: the empty result can come only from a
    // zero that QueryText writes.
    memset(buf, 'X', sizeof(buf));
    ASSERT_TRUE(key.QueryText("empty", buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
}

// The three string types are accepted, and reading stops at the first zero, so "ab" and "cd"
// stored together give just "ab". Other types and texts that do not fit fail with an empty buffer,
// never with a shortened text.
TEST_F(RegistryKeyTest, QueryTextTable)
{
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
        bool ok;
        std::string expected;
    };
    const std::string fits(15, 'a');  // buffer of 16: 15 bytes and the end
    const std::string tooLong(16, 'b');
    // Data with zeros is given an explicit length, since a plain literal would end at the first
    // one. The Korean text relies on a double-byte code page: five characters of 2 bytes and a
    // space make 11, which fits, while in UTF-8 they would take 16, one more than the 15
    // available.
    const Case cases[] = {
        {"multi-string without terminator", REG_MULTI_SZ, "abc", true, "abc"},
        {"multi-string with one zero", REG_MULTI_SZ, std::string("abc\0", 4), true, "abc"},
        {"multi-string of two strings", REG_MULTI_SZ, std::string("ab\0cd\0\0", 7), true, "ab"},
        {"plain string", REG_SZ, std::string("xyz\0", 4), true, "xyz"},
        {"expandable string, unexpanded", REG_EXPAND_SZ, std::string("%TEMP%\0", 7), true, "%TEMP%"},
        {"korean", REG_MULTI_SZ, "한글 텍스트", true, "한글 텍스트"},
        {"empty", REG_MULTI_SZ, "", true, ""},
        {"exactly fits", REG_MULTI_SZ, fits, true, fits},
        {"one byte too long", REG_MULTI_SZ, tooLong, false, ""},
        {"absurd length", REG_MULTI_SZ, std::string(100000, 'c'), false, ""},
        {"dword", REG_DWORD, std::string("\x01\x00\x00\x00", 4), false, ""},
        {"binary", REG_BINARY, "abc", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RegWriteBinary(HKEY_LOCAL_MACHINE, kKey, "t", c.data.data(), (DWORD)c.data.size(), c.type));
        CRegistryKey key;
        ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kKey, KEY_READ));
        char buf[16];
        // Leaves no zero in the buffer, so one found afterwards was written by QueryText.
        memset(buf, 'Z', sizeof(buf));
        EXPECT_EQ(c.ok, key.QueryText("t", buf, sizeof(buf)) != FALSE);
        // Must come before std::string(buf), which would read past the array if no zero were
        // there. It holds for the failing cases too.
        ASSERT_NE(nullptr, memchr(buf, 0, sizeof(buf)));
        EXPECT_EQ(c.expected, std::string(buf));
    }

    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kKey, KEY_READ));
    // In contrast to QueryDword, which leaves its output alone, a failed text query wipes the old
    // contents. A default placed in the buffer beforehand is lost.
    char buf[8] = "old";
    EXPECT_FALSE(key.QueryText("missing", buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
}
