// The widget table, the name comparison of the system code page and the
// factories that map a name or GUID text to a widget class.
#include "AbsWidget.h"
#include "MbcsText.h"
#include "TestWidget.h"
#include "WidgetFactory.h"
#include "WidgetSummarry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What one table row must answer, written out here independently of the table itself.
struct RowCase {
    const char* name;
    const char* id;
    int image;
    BOOL login;
    int x, y;
};

// The position in this array is the expected row index. Other tests here rely on that order too:
// row 1 is "시계위젯", row 2 "날씨위젯" and row 5 "X-Media위젯".
const RowCase kRows[] = {
    {"액자위젯", "{70888FF4-09C8-475e-99C5-4E2DCA1CB153}", 1641, 0, 100, 150},
    {"시계위젯", "{0CDCF144-A357-4442-8728-1CB861C0CAD3}", 1621, 0, 450, 150},
    {"날씨위젯", "{0C672DE5-7945-4f5d-87B6-FEBD87ED7D12}", 1601, 1, 650, 150},
    {"XCM위젯", "{1CF1FF6F-7875-4ba7-AA89-E7A25D5283C6}", 1661, 1, 100, 550},
    {"검색위젯", "{8AA44462-477F-4388-961C-7B91B38EAC5A}", 1681, 0, 500, 550},
    {"X-Media위젯", "{3BDEFFC9-8759-4c57-9A60-F6BB61D0A687}", 1697, 1, 450, 300},
};

// Changes only the bytes A to Z. Meant for the GUID texts, which are plain ASCII.
std::string Lower(const char* s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    }
    return out;
}

// Matches PFN_CREATE_WIDGET, so it can stand in for a row's class; the caller owns the new widget.
CAbsWidget* CreateTestWidget()
{
    return new CTestWidget("시계위젯");
}

// Puts a creator into one row for the test and the old one back afterwards.
class ScopedCreator {
public:
    ScopedCreator(int nIndex, PFN_CREATE_WIDGET pfn)
        : m_nIndex(nIndex), m_pfnOld(CWidgetFactory::SetCreator(nIndex, pfn))
    {
    }
    // Also runs when an ASSERT leaves the test early, so a replaced row can't leak into later
    // tests.
    ~ScopedCreator() { CWidgetFactory::SetCreator(m_nIndex, m_pfnOld); }

private:
    int m_nIndex;
    PFN_CREATE_WIDGET m_pfnOld;
};

}  // namespace

TEST(WidgetSummarry, HoldsTheSixRowsInOrder)
{
    ASSERT_EQ(6, CWidgetSummarry::GetWidgetCount());
    for (int i = 0; i < 6; ++i) {
        const RowCase& row = kRows[i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(row.name, CWidgetSummarry::GetWidgetName(i));
        EXPECT_STREQ(row.id, CWidgetSummarry::GetWidgetID(i));
        EXPECT_STREQ("1.00.00.01", CWidgetSummarry::GetWidgetVersion(i));
        EXPECT_EQ(row.login, CWidgetSummarry::GetWidgetLoginState(i));
        EXPECT_EQ(row.login, CWidgetSummarry::GetWidgetLoginState(CString(row.name)));
        // No row has -7, so an output that was never written is noticed.
        int image = -7;
        CWidgetSummarry::GetWidgetImageResorceID(CString(row.name), image);
        EXPECT_EQ(row.image, image);
        int x = 0, y = 0;
        EXPECT_TRUE(CWidgetSummarry::GetWidgetPosition(CString(row.name), x, y));
        EXPECT_EQ(row.x, x);
        EXPECT_EQ(row.y, y);
        EXPECT_EQ(i, CWidgetSummarry::FindWidgetIndex(CString(row.name)));
        // The table spells its GUIDs in mixed case; searching with the lower-case text shows that
        // case is ignored.
        EXPECT_EQ(i, CWidgetSummarry::FindWidgetIndexByID(CString(Lower(row.id).c_str())));
    }
}

TEST(WidgetSummarry, OutsideTheTableGivesEmptyAnswersAndKeepsOutputs)
{
    // One below the first row, one past the last (rows run from 0 to 5), and far outside.
    for (int index : {-1, 6, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_STREQ("", CWidgetSummarry::GetWidgetName(index));
        EXPECT_STREQ("", CWidgetSummarry::GetWidgetID(index));
        EXPECT_STREQ("", CWidgetSummarry::GetWidgetVersion(index));
        EXPECT_FALSE(CWidgetSummarry::GetWidgetLoginState(index));
    }
    // "Media" is only part of a row's name, so it must count as unknown.
    EXPECT_FALSE(CWidgetSummarry::GetWidgetLoginState(CString("Media")));
    int image = 1234;
    CWidgetSummarry::GetWidgetImageResorceID(CString("Media"), image);
    EXPECT_EQ(1234, image);
    // Odd starting values show that a failed lookup leaves the caller's variables untouched.
    int x = -3, y = 77;
    EXPECT_FALSE(CWidgetSummarry::GetWidgetPosition(CString(""), x, y));
    EXPECT_EQ(-3, x);
    EXPECT_EQ(77, y);
}

TEST(WidgetSummarry, FindsNamesWithoutCaseOnlyWhenWhole)
{
    const struct {
        const char* name;
        // -1 means not found. A trailing space, a mere beginning and a doubled name all miss, so
        // neither prefix matching nor trimming takes place.
        int index;
    } cases[] = {
        {"x-media위젯", 5}, {"X-MEDIA위젯", 5}, {"xcm위젯", 3}, {"Media", -1},
        {"", -1},           {"시계위젯 ", -1},  {"시계", -1},   {"시계위젯시계위젯", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.index, CWidgetSummarry::FindWidgetIndex(CString(c.name))) << c.name;
    }
}

TEST(MbcsText, FoldsOnlySingleByteLetters)
{
    // 0x81 0x41 and 0x81 0x61 are two different Hangul syllables of the
    // code page; a byte-wise case-insensitive compare would make them equal.
    const struct {
        // As single bytes 0x5A and 0x7A are 'Z' and 'z', but after the lead byte 0x81 they belong
        // to different characters. The literals with letters after an escape are split because
        // "\x5Ab" would be read as one longer hex number. The lone 0x81 is a lead byte with
        // nothing after it.
        const char* left;
        const char* right;
        bool equal;
    } cases[] = {
        {"\x81\x41", "\x81\x61", false},
        {"\x81\x41", "\x81\x41", true},
        {"a\x81\x5A"
         "b",
         "A\x81\x5A"
         "B",
         true},
        {"\x81\x5A", "\x81\x7A", false},
        {"위젯A", "위젯a", true},
        {"ABC", "abc", true},
        {"abc", "abd", false},
        {"", "", true},
        {"a", "", false},
        {"\x81", "\x81", true},
    };
    for (const auto& c : cases) {
        // Only equal or not equal is checked; the sign of the result is left open.
        EXPECT_EQ(c.equal, MbcsCompareNoCase(c.left, c.right) == 0) << c.left << " / " << c.right;
    }
    EXPECT_EQ(0, MbcsCompareNoCase(nullptr, ""));
}

TEST(MbcsText, TruncatedCopyNeverSplitsACharacter)
{
    char buffer[6];
    // Filled with 'x' so that the terminator has to come from the copy and not from a zero already
    // there.
    memset(buffer, 'x', sizeof(buffer));
    MbcsCopyTruncated(buffer, sizeof(buffer), "ab위젯");  // 2 + 4 bytes; room for 5
    // "ab위" takes 4 bytes; the fifth would hold just half of the next character, so it is given
    // up.
    EXPECT_STREQ("ab위", buffer);
    MbcsCopyTruncated(buffer, sizeof(buffer), "abcdefgh");
    EXPECT_STREQ("abcde", buffer);
    // A size of 1 has room for the terminator alone.
    MbcsCopyTruncated(buffer, 1, "abc");
    EXPECT_STREQ("", buffer);
}

TEST(WidgetFactory, CreatesTheRowsClassByNameOrGuidWithoutCase)
{
    // Makes row 1 yield a test widget, so the lookup is tested without the real class.
    ScopedCreator creator(1, &CreateTestWidget);
    CString name("시계위젯");
    CString id("{0cdcf144-a357-4442-8728-1cb861c0cad3}");
    CAbsWidget* pByName = CAbsWidget::CreateInstanceFromName(name);
    CAbsWidget* pById = CAbsWidget::CreateInstanceFromID(id);
    ASSERT_NE(nullptr, pByName);
    ASSERT_NE(nullptr, pById);
    // Each call creates a new object, which is why both are deleted below.
    EXPECT_NE(pByName, pById);
    EXPECT_STREQ("시계위젯", pById->GetWidgetName());
    delete pByName;
    delete pById;
}

TEST(WidgetFactory, UnknownKeysAndRowsWithoutAClassGiveNull)
{
    // Row 2 stays in the table but has no creator, so its correct name and GUID further down must
    // give null too.
    ScopedCreator none(2, nullptr);
    // Includes a name's beginning and a GUID lacking its last digit; each key is tried both as
    // name and as GUID.
    for (const char* key : {"", "Media", "날씨", "{0C672DE5-7945-4f5d-87B6-FEBD87ED7D1}"}) {
        CString s(key);
        EXPECT_EQ(nullptr, CAbsWidget::CreateInstanceFromName(s)) << key;
        EXPECT_EQ(nullptr, CAbsWidget::CreateInstanceFromID(s)) << key;
    }
    CString weather("날씨위젯");
    CString weatherId("{0C672DE5-7945-4f5d-87B6-FEBD87ED7D12}");
    EXPECT_EQ(nullptr, CAbsWidget::CreateInstanceFromName(weather));
    EXPECT_EQ(nullptr, CAbsWidget::CreateInstanceFromID(weatherId));
    // 6 is one past the last row: nothing is stored, so nothing has to be restored.
    EXPECT_EQ(nullptr, CWidgetFactory::SetCreator(6, &CreateTestWidget));
}
