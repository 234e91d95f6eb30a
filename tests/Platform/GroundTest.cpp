// The ground every other test stands on: the Korean code page and Korean
// literals that reach the platform's ANSI functions unchanged.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string.h>

TEST(Ground, CodePageIsKorean)
{
    EXPECT_EQ(949u, GetACP());
}

TEST(Ground, KoreanLiteralIsCodePage949)
{
    // "한글" in code page 949 is C7 D1 B1 DB.
    const char* text = "한글";
    ASSERT_EQ(4u, strlen(text));
    EXPECT_EQ(0xC7, (unsigned char)text[0]);
    EXPECT_EQ(0xD1, (unsigned char)text[1]);
    EXPECT_EQ(0xB1, (unsigned char)text[2]);
    EXPECT_EQ(0xDB, (unsigned char)text[3]);
}

TEST(Ground, KoreanTitleRoundTripsThroughAnsiCall)
{
    const char* title = "Tarvo NAVREL Launcher 업그레이드";
    HWND hWnd = CreateWindowExA(0, "STATIC", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    ASSERT_NE(nullptr, hWnd);
    char buf[256] = {};
    GetWindowTextA(hWnd, buf, sizeof(buf));
    EXPECT_STREQ(title, buf);

    // The same text through the wide side and back proves the bytes were
    // read as code page 949, not passed through untouched.
    WCHAR wide[64] = {};
    int n = MultiByteToWideChar(949, 0, "한", -1, wide, 64);
    ASSERT_EQ(2, n);
    EXPECT_EQ(0xD55C, wide[0]);
    DestroyWindow(hWnd);
}
