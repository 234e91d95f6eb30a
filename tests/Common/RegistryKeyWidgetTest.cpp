// The widget library's shorter registry key wrapper: its SetValue always
// writes a multi-string, which the widgets' readers end at the returned length.
#include "RegistryKey.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string.h>

#include <type_traits>
#include <vector>

using testsupport::RegReadRaw;
using testsupport::ScopedRegistryTree;

namespace {

const char* const kRoot = "SOFTWARE\\Tarvo Navrel Tests";
const char* const kKey = "SOFTWARE\\Tarvo Navrel Tests\\Widgets\\PictureWidget";

// The shorter variant has no DWORD writes and no deletion.
template <class T, class = void>
struct HasSetDword : std::false_type {
};
template <class T>
struct HasSetDword<T, decltype(void(std::declval<T&>().SetDword("", 0)))> : std::true_type {
};
template <class T, class = void>
struct HasDeleteValue : std::false_type {
};
template <class T>
struct HasDeleteValue<T, decltype(void(std::declval<T&>().DeleteValue("")))> : std::true_type {
};
static_assert(!HasSetDword<CRegistryKey>::value, "the widget variant writes no DWORDs");
static_assert(!HasDeleteValue<CRegistryKey>::value, "the widget variant deletes nothing");

}  // namespace

TEST(RegistryKeyWidget, SetValueWritesAMultiStringOfTheGivenBytes)
{
    ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, kRoot);
    CRegistryKey key;
    EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, kKey));
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kKey));

    const char* folder = "C:\\사진\\Folder";
    ASSERT_TRUE(key.SetValue("Folder", reinterpret_cast<const BYTE*>(folder), (DWORD)strlen(folder)));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, key.m_dwType);
    EXPECT_EQ((DWORD)strlen(folder), key.m_dwSize);

    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(RegReadRaw(HKEY_LOCAL_MACHINE, kKey, "Folder", &type, &raw));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, type);
    ASSERT_GE(raw.size(), strlen(folder));
    EXPECT_EQ(0, memcmp(raw.data(), folder, strlen(folder)));

    // A zeroed buffer one byte longer than asked gives the text back.
    char buf[1024] = {};
    ASSERT_TRUE(key.QueryValue("Folder", reinterpret_cast<BYTE*>(buf), sizeof(buf) - 1));
    EXPECT_STREQ(folder, buf);
    char text[1024];
    ASSERT_TRUE(key.QueryText("Folder", text, sizeof(text)));
    EXPECT_STREQ(folder, text);

    ASSERT_TRUE(key.SetText("Site", "Findle"));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, key.m_dwType);
    DWORD v = 7;
    EXPECT_FALSE(key.QueryDword("Site", &v));
    EXPECT_EQ(7u, v);
}
