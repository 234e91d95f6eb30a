// The head/body reader: message type, transaction id, result, widgets and
// packs, read from real documents through the platform's DOM parser.
#include "ZEMAXmlParser.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The children of Body sit at positions 0 (w1), 1 (the stray pack) and 2 (w2), so the counts come
// to two widgets and three packs: those inside w1 count, the stray one does not. The code 12abc
// must read as 12, the digits before the first letter. Tag and attribute names change case on
// purpose, and Note stands between two packs to show that it takes no pack position.
const char kReply[] =
    "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>"
    "<Zema>"
    "<Head><MsgType trId=\"T-42\">msg_res_pull</MsgType><Result code=\"12abc\">정상 처리</Result></Head>"
    "<Body>"
    "<Widget ID=\"w1\" name=\"날씨\" version=\"1.2\">날씨 위젯"
    "<Pack id=\"p1\" select=\"YES\">"
    "<Iod id=\"i1\" select=\"\">첫째</Iod>"
    "<Iod id=\"i2\">선택 없음</Iod>"
    "<Other select=\"1\">아이디 없음</Other>"
    "<IOD ID=\"i3\" SELECT=\"no\">셋째</IOD>"
    "</Pack>"
    "<Note/>"
    "<pack id=\"p2\" select=\"no\"><Iod id=\"j1\" select=\"\">다른 팩</Iod></pack>"
    "<pack select=\"yes\"/>"
    "</Widget>"
    "<Pack id=\"stray\"/>"
    "<widget id=\"w2\"/>"
    "</Body>"
    "</Zema>";

// One document and what the getters must return for it. An nCode of -1 is the answer when no code
// was read, which differs from a code of 0 given in the document.
struct HeadCase {
    const char* label;
    // NULL means that Parse is not called at all, so the row checks a parser fresh from its
    // constructor.
    const char* xml;
    ZEMA_MSG_TYPE type;
    const char* trId;
    int nCode;
    const char* resultText;
    int nWidgets;
    int nPacks;
};

// The rows after the first vary one thing at a time: the case of names, a missing code, an empty
// type, a head nested too deep, a pack outside a widget. The last two must give the same defaults
// as a head with nothing in it.
const HeadCase kHeadCases[] = {
    {"full reply", kReply, ZEMA_MSG_RES_PULL, "T-42", 12, "정상 처리", 2, 3},
    {"request login", "<x><head><msgType trId='1'>MSG_REQ_LOGIN</msgType><result code='0'/></head></x>",
     ZEMA_MSG_REQ_LOGIN, "1", 0, "", 0, 0},
    {"request pull", "<x><head><msgtype>Msg_Req_Pull</msgtype></head></x>", ZEMA_MSG_REQ_PULL, "", -1, "", 0, 0},
    {"response login, negative code",
     "<x><HEAD><MSGTYPE>MSG_RES_LOGIN</MSGTYPE><RESULT CODE='-7'>x</RESULT></HEAD></x>", ZEMA_MSG_RES_LOGIN, "", -7,
     "x", 0, 0},
    {"unknown type, result without code", "<x><head><msgType>MSG_OTHER</msgType><result>r</result></head></x>",
     ZEMA_MSG_UNKNOWN, "", -1, "r", 0, 0},
    {"empty type", "<x><head><msgType trId=''/></head></x>", ZEMA_MSG_UNKNOWN, "", -1, "", 0, 0},
    {"head elsewhere is not read", "<x><body><head><msgType trId='9'>MSG_RES_PULL</msgType></head></body></x>",
     ZEMA_MSG_UNKNOWN, "", -1, "", 0, 0},
    {"body without widgets", "<x><body><pack id='p'/></body></x>", ZEMA_MSG_UNKNOWN, "", -1, "", 0, 0},
    {"no tree", NULL, ZEMA_MSG_UNKNOWN, "", -1, "", 0, 0},
    {"text that did not load", "<x><head>", ZEMA_MSG_UNKNOWN, "", -1, "", 0, 0},
};

}  // namespace

TEST(ZEMAXmlParser, HeadAndCountsTable)
{
    for (const HeadCase& c : kHeadCases) {
        SCOPED_TRACE(c.label);
        // A new parser for each row, so no value can be left over from the row before.
        CZEMAXmlParser parser;
        if (c.xml) {
            CString text(c.xml);
            // The result of Parse goes unchecked because one row holds text that does not load;
            // the getters must still answer with defaults after it.
            parser.Parse(text);
        }
        EXPECT_EQ(c.type, parser.GetMsgType());
        EXPECT_STREQ(c.trId, (LPCSTR)parser.GetTrId());
        EXPECT_EQ(c.nCode, parser.GetResultCode());
        EXPECT_STREQ(c.resultText, (LPCSTR)parser.GetResultText());
        EXPECT_EQ(c.nWidgets, parser.GetWidgetCount());
        EXPECT_EQ(c.nPacks, parser.GetPackCount());
    }
}

// The index counts all children of Body, not widgets alone. Index 1 therefore fails on the stray
// pack, and w2 is found at 2 although it is the second widget.
TEST(ZEMAXmlParser, WidgetInfoByPositionAmongAllChildren)
{
    CZEMAXmlParser parser;
    CString text(kReply);
    ASSERT_EQ(1, parser.Parse(text));

    struct {
        int nIndex;
        int nResult;
        const char* id;
        const char* name;
        const char* version;
    } const cases[] = {
        {0, 1, "w1", "날씨", "1.2"}, {1, 0, "", "", ""},  // the stray pack
        {2, 1, "w2", "", ""},        {3, 0, "", "", ""}, {-1, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nIndex);
        // Old text goes in first, so a failed lookup passes only when it empties all three
        // strings, and w2 passes only when its absent name and version come back empty.
        CString id("old id"), name("old name"), version("old version");
        EXPECT_EQ(c.nResult, parser.GetWidgetInfo(c.nIndex, id, name, version));
        EXPECT_STREQ(c.id, (LPCSTR)id);
        EXPECT_STREQ(c.name, (LPCSTR)name);
        EXPECT_STREQ(c.version, (LPCSTR)version);
    }

    // Without a document the outputs are emptied as well, just as for an index out of range.
    CZEMAXmlParser empty;
    CString id("x"), name("y"), version("z");
    EXPECT_EQ(0, empty.GetWidgetInfo(0, id, name, version));
    EXPECT_TRUE(id.IsEmpty() && name.IsEmpty() && version.IsEmpty());
}

namespace {

// Flattens the records of a pack into one string, select:id:text joined by semicolons, so that
// count, order and content are compared at once. A pack with no records gives an empty string.
std::string Iods(const CPackInfo& pack)
{
    std::string s;
    for (int i = 0; i < pack.GetIodCount(); ++i) {
        // Starting from -1 makes a select value that was never written show up in the joined text.
        int nSelect = -1;
        CString id, text;
        EXPECT_EQ(1, pack.GetIodInfo(i, nSelect, id, text));
        if (i) s += ';';
        s += std::to_string(nSelect) + ":" + (LPCSTR)id + ":" + (LPCSTR)text;
    }
    return s;
}

}  // namespace

// In the expected strings the leading number follows the select of the pack, not that of the Iod:
// i3 says no yet reads 1 under p1, and j1 has an empty select yet reads 0 under p2.
TEST(ZEMAXmlParser, PacksOfTheFirstWidget)
{
    CZEMAXmlParser parser;
    CString text(kReply);
    ASSERT_EQ(1, parser.Parse(text));

    struct {
        int nIndex;
        BOOL bSelect;
        const char* id;
        const char* iods;
    } const cases[] = {
        // Children lacking either id or select are not IODs; names of both
        // elements and attributes are matched without regard to case.
        {0, TRUE, "p1", "1:i1:첫째;1:i3:셋째"},
        {1, FALSE, "p2", "0:j1:다른 팩"},
        {2, TRUE, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nIndex);
        CPackInfo pack;
        ASSERT_EQ(1, parser.GetPack(c.nIndex, &pack));
        EXPECT_EQ(c.bSelect, pack.IsSelect());
        EXPECT_STREQ(c.id, (LPCSTR)pack.GetId());
        // The title is the widget's own text, so it is the same for the three packs, even the one
        // without an id.
        EXPECT_STREQ("날씨 위젯", (LPCSTR)pack.GetTitle());
        EXPECT_EQ(c.iods, Iods(pack));
    }

    // A refused call must leave the record as it was. Index 3 is one past the last pack, and a
    // NULL record is refused even though pack 0 exists.
    CPackInfo untouched;
    EXPECT_EQ(0, parser.GetPack(3, &untouched));
    EXPECT_EQ(0, parser.GetPack(-1, &untouched));
    EXPECT_EQ(0, parser.GetPack(0, NULL));
    EXPECT_EQ(0, untouched.GetIodCount());
    EXPECT_STREQ("", (LPCSTR)untouched.GetId());

    CZEMAXmlParser empty;
    EXPECT_EQ(0, empty.GetPack(0, &untouched));
}

TEST(ZEMAXmlParser, ARecordFilledAgainHoldsOnlyTheNewPack)
{
    CZEMAXmlParser parser;
    CString text(kReply);
    ASSERT_EQ(1, parser.Parse(text));
    CPackInfo pack;
    ASSERT_EQ(1, parser.GetPack(0, &pack));
    // Two records must be present first, or the refill below would prove nothing.
    ASSERT_EQ(2, pack.GetIodCount());
    // The same record is filled again. Were the old records kept, the joined text would still
    // start with 1:i1 from p1.
    ASSERT_EQ(1, parser.GetPack(1, &pack));
    EXPECT_STREQ("p2", (LPCSTR)pack.GetId());
    EXPECT_EQ("0:j1:다른 팩", Iods(pack));
}

TEST(PackInfo, OwnsTheRecordsAddedToIt)
{
    CPackInfo pack;
    EXPECT_FALSE(pack.IsSelect());
    EXPECT_EQ(0, pack.GetIodCount());
    // AddIod returns the count after adding. Nothing in this test deletes the records, so the pack
    // has to release them.
    EXPECT_EQ(1, pack.AddIod(new CIodInfo(1, "a", "가")));
    EXPECT_EQ(2, pack.AddIod(new CIodInfo(0, "b", "나")));
    // NULL is not stored; the count stays at 2 and that is what comes back.
    EXPECT_EQ(2, pack.AddIod(NULL));
    EXPECT_EQ("1:a:가;0:b:나", Iods(pack));

    int nSelect = 7;
    CString id("keep"), text("keep");
    // With two records, index 2 is the first one out of range. Here the outputs keep their values
    // on failure, unlike GetWidgetInfo, which empties them.
    EXPECT_EQ(0, pack.GetIodInfo(2, nSelect, id, text));
    EXPECT_EQ(0, pack.GetIodInfo(-1, nSelect, id, text));
    EXPECT_EQ(7, nSelect);
    EXPECT_STREQ("keep", (LPCSTR)id);
}

TEST(ZEMAXmlParser, LoginRequestsAreNotBuiltAndSaySo)
{
    CZEMAXmlParser parser;
    CString a("id"), b("pw"), c("c"), d("d");
    // The calls pass CString objects and then plain literals, in the long and the short form, so
    // both kinds of argument must compile and return 0.
    EXPECT_EQ(0, parser.MakeLoginRequest(1ul, a, b, c, d, ZEMA_NET_UNKNOWN, ZEMA_DEVICE_UNKNOWN));
    EXPECT_EQ(0, parser.MakeLoginRequest(1ul, "id", "pw", "c", "d", ZEMA_NET_UNKNOWN, ZEMA_DEVICE_UNKNOWN));
    EXPECT_EQ(0, parser.MakeLoginRequest(a, b));
    EXPECT_EQ(0, parser.MakeLoginRequest("id", "pw"));
    EXPECT_STREQ("", (LPCSTR)parser.GetXML());
    // Nothing was built, so the parser is still free to read a text.
    CString text("<x/>");
    EXPECT_EQ(1, parser.Parse(text));
}
