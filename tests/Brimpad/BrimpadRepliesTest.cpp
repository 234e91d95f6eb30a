// Every reply type read from a real reply text, then the families' edge cases.
#include "BrimpadParser.h"
#include "BrimpadReplies.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Wraps a body in a complete reply. The transaction id 77, success code 100, text OK and id user01
// are fixed here and checked again in the tests, so a change must be made in both places. The body
// goes in unescaped, right after the header block, so a row must write its own entities. An empty
// body leaves the BpadBody element out altogether.
std::string Reply(const std::string& msgType, const std::string& bpadBody)
{
    // The Korean literals go into the text as the bytes the compiler stored, so the narrow
    // character set of the build has to agree with the encoding declared here.
    return "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><Brimpad><Header><TransactionID Version=\"1.0\">"
           "77</TransactionID><MsgType>" +
           msgType +
           "</MsgType></Header><Body><BpadHeader>"
           "<Version>1.0</Version><Id>user01</Id><SuccessCode>100</SuccessCode><SuccessText>OK</SuccessText>"
           "</BpadHeader>" +
           bpadBody + "</Body></Brimpad>";
}

// An empty argument still produces an empty BpadBody element, which is a different case from
// passing an empty string to Parse, where the element is absent.
std::string Body(const std::string& x)
{
    return "<BpadBody>" + x + "</BpadBody>";
}
// The attributes are pasted directly behind the tag name, so a non-empty value must begin with a
// space; without it the first attribute name would become part of the element name.
std::string InIod(const std::string& x, const std::string& attrs = "")
{
    return Body("<Pack><Channel><Iod" + attrs + ">" + x + "</Iod></Channel></Pack>");
}
// For rows with a single Content that needs no attributes. Rows that need ids or several Content
// elements write them out and go through InIod.
std::string InContent(const std::string& x)
{
    return InIod("<Content>" + x + "</Content>");
}

// Runs one body through a parser that lives only for this call and hands the reply to the caller
// as its owner. The reply is used after the parser is gone, so it must not depend on it. The
// result can be null, which the tests check before use.
std::unique_ptr<CBrimpadResponse> Parse(const std::string& msgType, const std::string& bpadBody)
{
    CBrimpadParser parser;
    // The temporary string from Reply lives until the end of this full expression, so the pointer
    // from c_str stays valid for the whole ParseReply call.
    return std::unique_ptr<CBrimpadResponse>(parser.ParseReply(Reply(msgType, bpadBody).c_str(), FALSE));
}

// The array stores untyped pointers and the cast is not checked at run time, so T must be the type
// that was really stored. An index past the end gives null, which is why most checks assert the
// array size before they dereference an item. The index must not be negative.
template <class T>
T* ItemAt(const CPtrArray& a, int i)
{
    return i < a.GetSize() ? static_cast<T*>(a[i]) : nullptr;
}

// One row of the table: the message type, a body that already includes its BpadBody element, the
// expected m_nKind, and the checks for the fields of that reply class.
struct ReplyCase {
    const char* msgType;
    std::string body;
    int kind;
    std::function<void(CBrimpadResponse*)> check;
};

// Asserts the class and hands the typed object to the row's checks.
template <class T>
std::function<void(CBrimpadResponse*)> As(std::function<void(T&)> check)
{
    // The check is captured by value because the parameter of As is gone by the time the row runs.
    // A failed ASSERT returns from this lambda only, so a wrong class ends the checks of one row
    // and the loop over the table goes on.
    return [check](CBrimpadResponse* r) {
        T* t = dynamic_cast<T*>(r);
        ASSERT_TRUE(t) << "wrong reply class";
        check(*t);
    };
}

// Shared by the search list row and the new content list row, which expect different fields from
// the same element. The id has leading zeros and must read as decimal 31; taken as octal it would
// be 25. The Unknown element is there to be passed over without disturbing its neighbours.
const char kFullContent[] =
    "<Content id=\"0000000031\"><AdultYn>Y</AdultYn><ContentType>02</ContentType><Title>뉴스</Title>"
    "<Contents>c</Contents><DownPath>http://127.0.0.1/d.wmv</DownPath><UpdateDate>20070605</UpdateDate>"
    "<Url>http://127.0.0.1/u</Url><RunningTime>01:02</RunningTime><Unknown>skip</Unknown></Content>";

// Builds the table afresh on each call. One test reads every row with its body and another reuses
// only the message types and kinds, so a new row is covered by both. The row count is asserted in
// the first of them.
std::vector<ReplyCase> AllReplies()
{
    // The first row escapes the ampersand in its url and expects the plain character back, so
    // entity decoding is covered there.
    return {
        {"PULL_RES_AUTH_URL", InContent("<Url>http://127.0.0.1/auth?a=1&amp;b=2</Url>"), 30,
         As<CPullResAuthUrl>([](CPullResAuthUrl& r) { EXPECT_STREQ("http://127.0.0.1/auth?a=1&b=2", r.m_strUrl); })},
        {"PULL_RES_ADULT_AUTH", Body(""), 2, As<CPullResAdultAuth>([](CPullResAdultAuth&) {})},
        {"PULL_RES_SET_CERTIFICATE", Body("<JuminNo>8001011234567</JuminNo><Name>홍길동</Name>"), 3,
         As<CPullResSetCertificate>([](CPullResSetCertificate& r) {
             // Compared as text: a 13-digit number such as this one does not fit in a 32-bit int.
             EXPECT_STREQ("8001011234567", r.m_strJuminNo);
             EXPECT_STREQ("홍길동", r.m_strName);
         })},
        {"PULL_RES_ADULT_PASSWORD", Body("<AdultPassword>4321</AdultPassword>"), 4,
         As<CPullResAdultPassword>([](CPullResAdultPassword& r) { EXPECT_STREQ("4321", r.m_strAdultPassword); })},
        {"PULL_RES_INFO_TARVOUSER", Body("<TarvoUserInfo>가입자</TarvoUserInfo>"), 5,
         As<CPullResInfoTarvoUser>([](CPullResInfoTarvoUser& r) { EXPECT_STREQ("가입자", r.m_strUserInfo); })},
        {"PULL_RES_SET_PACK", Body("<Anything/>"), 6, As<CPullResSetPack>([](CPullResSetPack&) {})},
        {"PULL_RES_WIDGET_LIST",
         InContent("<Widget id=\"W1\"><Module>Clock.dll</Module><Name>시계</Name><Version>1.2</Version>"
                   "<ReadMe>r</ReadMe><Icon><Url type=\"Normal\">n.png</Url><Other/><Url type=\"Focus\">f.png</Url>"
                   "</Icon></Widget><Widget id=\"W2\"/>"),
         7, As<CPullResWidgetList>([](CPullResWidgetList& r) {
             // The second Widget has an id and no children, and still has to produce an item.
             ASSERT_EQ(2, r.m_arrItems.GetSize());
             auto* w = ItemAt<CPullWidgetItem>(r.m_arrItems, 0);
             EXPECT_STREQ("W1", w->m_strId);
             EXPECT_STREQ("Clock.dll", w->m_strModule);
             EXPECT_STREQ("시계", w->m_strName);
             EXPECT_STREQ("1.2", w->m_strVersion);
             EXPECT_STREQ("r", w->m_strReadMe);
             // The Other element between the two Url elements takes no slot, so the Focus image is
             // at index 1. Content lists behave differently and keep a slot for each child node.
             ASSERT_EQ(2, w->m_arrIcon.GetSize());
             EXPECT_EQ(IMAGE_STATE_NORMAL, ItemAt<CPullImageItem>(w->m_arrIcon, 0)->m_nState);
             EXPECT_STREQ("f.png", ItemAt<CPullImageItem>(w->m_arrIcon, 1)->m_strUrl);
             EXPECT_STREQ("W2", ItemAt<CPullWidgetItem>(r.m_arrItems, 1)->m_strId);
         })},
        {"PULL_RES_MAIN_PACK",
         Body("<Pack><PackName>TV</PackName><PackExplain>e</PackExplain><DownloadUrl>d</DownloadUrl>"
              "<ImagePath>i</ImagePath><Channel code=\"3\"><Iod id=\"10\" code=\"20\"><IodTitle>t1</IodTitle>"
              "<IodType>y1</IodType><IodExplain>x1</IodExplain></Iod><Iod id=\"11\" code=\"21\">"
              "<IodTitle>t2</IodTitle><IodExplain>x2</IodExplain></Iod><LastContentId>77</LastContentId>"
              "<DefaultIodCode>5</DefaultIodCode><DefaultIod>6</DefaultIod><ChannelType>LIVE</ChannelType>"
              "</Channel><Channel code=\"4\"/></Pack>"),
         8, As<CPullResMainPack>([](CPullResMainPack& r) {
             EXPECT_STREQ("TV", r.m_strPackName);
             EXPECT_STREQ("e", r.m_strPackExplain);
             EXPECT_STREQ("d", r.m_strDownloadUrl);
             EXPECT_STREQ("i", r.m_strImagePath);
             // The second Channel has a code and nothing else, and still counts as a record.
             ASSERT_EQ(2, r.m_arrChannels.GetSize());
             auto* c = ItemAt<CPullChannelItem>(r.m_arrChannels, 0);
             EXPECT_EQ(3, c->m_nChannelCode);
             // Two IODs fill one record: the second one's values stay.
             EXPECT_EQ(11, c->m_nIodId);
             EXPECT_EQ(21, c->m_nIodCode);
             EXPECT_STREQ("t2", c->m_strIodTitle);
             EXPECT_STREQ("x2", c->m_strIodExplain);
             // These values come from elements beside the Iod elements, directly under Channel, so
             // the two Iods before them must not end the reading of the channel.
             EXPECT_EQ(77, c->m_nLastContentId);
             EXPECT_EQ(5, c->m_nDefaultIodCode);
             EXPECT_EQ(6, c->m_nDefaultIod);
             EXPECT_STREQ("LIVE", c->m_strChannelType);
             EXPECT_EQ(4, ItemAt<CPullChannelItem>(r.m_arrChannels, 1)->m_nChannelCode);
         })},
        {"PULL_RES_LIST_SUBIOD",
         Body("<Pack><Channel><Iod id=\"1\" code=\"2\"><IodTitle>a</IodTitle><IodType>b</IodType>"
              "<IodDisplay>c</IodDisplay></Iod><Iod id=\"3\"/></Channel></Pack>"),
         9, As<CPullResListSubIod>([](CPullResListSubIod& r) {
             // Here every Iod becomes an item of its own, while the main pack row folds the Iods
             // of a channel into one record. The second Iod has only an id.
             ASSERT_EQ(2, r.m_arrItems.GetSize());
             auto* i = ItemAt<CPullSubIodItem>(r.m_arrItems, 0);
             EXPECT_EQ(1, i->m_nId);
             EXPECT_EQ(2, i->m_nCode);
             EXPECT_STREQ("a", i->m_strTitle);
             EXPECT_STREQ("b", i->m_strType);
             EXPECT_STREQ("c", i->m_strDisplay);
             EXPECT_EQ(3, ItemAt<CPullSubIodItem>(r.m_arrItems, 1)->m_nId);
         })},
        {"PULL_RES_LIST_SEARCH_CONTENT",
         InIod(kFullContent, " id=\"5\" code=\"C5\" startNo=\"1\" endNo=\"2\" totalCnt=\"9\""), 10,
         As<CPullResListSearchContent>([](CPullResListSearchContent& r) {
             // The list attributes are taken from the Iod element and not from its Content
             // children. The code is text here, C5, whereas the sub-IOD and new IOD lists read
             // theirs as a number.
             EXPECT_EQ(5, r.m_nIodId);
             EXPECT_STREQ("C5", r.m_strIodCode);
             EXPECT_EQ(9, r.m_nTotalCnt);
             ASSERT_EQ(1, r.GetItemCount());
             CPullContentItem* i = r.GetItem(0);
             EXPECT_EQ(31, i->m_nId);
             EXPECT_STREQ("뉴스", i->m_strTitle);
             // The search list carries no url and running time.
             EXPECT_STREQ("", i->m_strUrl);
             EXPECT_STREQ("", i->m_strRunningTime);
         })},
        {"PULL_RES_LIST_PACK",
         Body("<Pack "
              "id=\"1\"><PackName>a</PackName><PackExplain>b</PackExplain></Pack><Pack><PackName>c</PackName></Pack>"),
         11, As<CPullResListPack>([](CPullResListPack& r) {
             ASSERT_EQ(2, r.m_arrItems.GetSize());
             auto* p = ItemAt<CPullPackItem>(r.m_arrItems, 0);
             EXPECT_EQ(1, p->m_nId);
             EXPECT_STREQ("a", p->m_strPackName);
             EXPECT_STREQ("b", p->m_strPackExplain);
             // A pack without an id attribute gets -1. This differs from the content lists, where
             // a missing IOD id reads as 0, so callers cannot use one test for both.
             EXPECT_EQ(-1, ItemAt<CPullPackItem>(r.m_arrItems, 1)->m_nId);
         })},
        {"PULL_RES_NEW_LIST_IOD",
         Body("<Pack><Channel><Iod id=\"00010\" code=\"00020\"><IodTitle>영화</IodTitle><IodType>VOD</IodType>"
              "<IodExplain>x</IodExplain><IodDisplay>no</IodDisplay></Iod></Channel><Channel><Iod "
              "id=\"4\"/></Channel></Pack>"),
         27, As<CPullResNewListIod>([](CPullResNewListIod& r) {
             // The two Iods sit in different Channel elements and end up in one flat array, in
             // document order.
             ASSERT_EQ(2, r.m_arrItems.GetSize());
             auto* i = ItemAt<CPullIodItem>(r.m_arrItems, 0);
             // Leading zeros do not make the number octal: 00010 is 10, not 8, and 00020 is 20.
             EXPECT_EQ(10, i->m_nId);
             EXPECT_EQ(20, i->m_nCode);
             EXPECT_STREQ("영화", i->m_strTitle);
             EXPECT_STREQ("VOD", i->m_strType);
             EXPECT_STREQ("x", i->m_strExplain);
             EXPECT_EQ(4, ItemAt<CPullIodItem>(r.m_arrItems, 1)->m_nId);
         })},
        {"PULL_RES_LIST_GAME_CONTENT",
         InIod("<IodTitle>g</IodTitle><Content id=\"1\" prev=\"0\" next=\"2\"><Contents>c1</Contents></Content>"
               "<Content id=\"2\">text first<Contents>c2</Contents></Content>"
               "<Content id=\"3\"><Title/><Contents>c3</Contents></Content><Content id=\"4\"/>"),
         13, As<CPullResListGameContent>([](CPullResListGameContent& r) {
             EXPECT_STREQ("g", r.m_strIodTitle);
             // Only the entry whose first node is its Contents is kept.
             ASSERT_EQ(1, r.m_arrItems.GetSize());
             // Entry 1 starts with its Contents element. Entry 2 starts with text, entry 3 with a
             // Title and entry 4 has no children, so those three are dropped without leaving an
             // empty slot, and index 0 is the entry with id 1.
             auto* g = ItemAt<CPullGameItem>(r.m_arrItems, 0);
             EXPECT_EQ(1, g->m_nId);
             EXPECT_EQ(2, g->m_nNextId);
             EXPECT_STREQ("c1", g->m_strContents);
         })},
        {"PULL_RES_NEW_LIST_CONTENT",
         InIod(kFullContent, " id=\"6\" code=\"C6\" startNo=\"11\" endNo=\"20\" totalCnt=\"35\""), 28,
         As<CPullResNewListContent>([](CPullResNewListContent& r) {
             // The same Content text as in the search list row, but this class is expected to fill
             // the url and the running time too. The paging numbers come from the Iod attributes.
             EXPECT_EQ(6, r.m_nIodId);
             EXPECT_EQ(11, r.m_nStartNo);
             EXPECT_EQ(20, r.m_nEndNo);
             EXPECT_EQ(35, r.m_nTotalCnt);
             EXPECT_STREQ("C6", r.m_strIodCode);
             ASSERT_EQ(1, r.GetItemCount());
             CPullContentItem* i = r.GetItem(0);
             EXPECT_EQ(31, i->m_nId);
             EXPECT_TRUE(i->m_bAdult);
             EXPECT_EQ(2, i->m_nContentType);
             EXPECT_STREQ("뉴스", i->m_strTitle);
             EXPECT_STREQ("c", i->m_strContents);
             EXPECT_STREQ("http://127.0.0.1/d.wmv", i->m_strDownPath);
             EXPECT_STREQ("20070605", i->m_strUpdateDate);
             EXPECT_STREQ("http://127.0.0.1/u", i->m_strUrl);
             EXPECT_STREQ("01:02", i->m_strRunningTime);
         })},
        {"PULL_RES_IDLE_CONTENT",
         InIod("<IodTitle>it</IodTitle><Content id=\"5\" prev=\"4\" next=\"6\"><AdultYn>Y</AdultYn>"
               "<ContentType>03</ContentType><Title>t</Title><DownPath>d</DownPath><Contents>c</Contents>"
               "<Url>lower</Url><URL>upper</URL></Content>"),
         15, As<CPullResIdleContent>([](CPullResIdleContent& r) {
             EXPECT_EQ(5, r.m_nContentId);
             EXPECT_EQ(4, r.m_nPrevId);
             EXPECT_EQ(6, r.m_nNextId);
             EXPECT_EQ(3, r.m_nContentType);
             EXPECT_STREQ("it", r.m_strIodTitle);
             EXPECT_TRUE(r.m_bAdult);
             EXPECT_STREQ("t", r.m_strTitle);
             EXPECT_STREQ("d", r.m_strDownPath);
             EXPECT_STREQ("c", r.m_strContents);
             // The body holds both a Url element with the text lower and a URL element with the
             // text upper, and the value of the second must be the one that stays.
             EXPECT_STREQ("upper", r.m_strUrl);
         })},
        {"PULL_RES_DETAIL_GAME_CONTENT",
         InIod("<Content id=\"8\" prev=\"7\"><ContentType>04</ContentType><Title>gt</Title><Contents>gc</Contents>"
               "<AdultYn>Y</AdultYn></Content><IodTitle>games</IodTitle>"),
         16, As<CPullResDetailGameContent>([](CPullResDetailGameContent& r) {
             EXPECT_EQ(8, r.m_nContentId);
             EXPECT_EQ(7, r.m_nPrevId);
             // The Content has a prev attribute but no next, and a missing neighbour id reads as
             // 0.
             EXPECT_EQ(0, r.m_nNextId);
             EXPECT_EQ(4, r.m_nContentType);
             // The IodTitle follows the Content in this body and precedes it in others, so reading
             // must not depend on the order of the two.
             EXPECT_STREQ("games", r.m_strIodTitle);
             EXPECT_STREQ("gt", r.m_strTitle);
             EXPECT_STREQ("gc", r.m_strContents);
             EXPECT_FALSE(r.m_bAdult) << "a game entry carries no adult flag";
         })},
        {"PULL_RES_NEW_DETAIL_CONTENT",
         InIod("<IodTitle>드라마</IodTitle><Content id=\"0000001234\" prev=\"0000000012\"><AdultYn>N</AdultYn>"
               "<ContentType>01</ContentType><DownPath>dp</DownPath><Title>t</Title><Contents>c</Contents>"
               "<Url>u</Url><FileSize>1024</FileSize><RunningTime>90</RunningTime></Content>"),
         29, As<CPullResNewDetailContent>([](CPullResNewDetailContent& r) {
             // The ids arrive padded to ten digits and are compared as plain decimal numbers:
             // 0000001234 gives 1234 and 0000000012 gives 12.
             EXPECT_EQ(1234, r.m_nContentId);
             EXPECT_EQ(12, r.m_nPrevId);
             EXPECT_EQ(0, r.m_nNextId);
             EXPECT_FALSE(r.m_bAdult);
             EXPECT_EQ(1, r.m_nContentType);
             EXPECT_STREQ("드라마", r.m_strIodTitle);
             EXPECT_STREQ("dp", r.GetDownPath());
             EXPECT_STREQ("t", r.GetTitle());
             EXPECT_STREQ("c", r.GetContents());
             EXPECT_STREQ("u", r.GetUrl());
             // File size and running time stay text, so a caller that wants to calculate with them
             // has to convert them first.
             EXPECT_STREQ("1024", r.GetFileSize());
             EXPECT_STREQ("90", r.GetRunningTime());
         })},
        {"PULL_RES_DETAIL_SEARCH_CONTENT",
         InIod("<Content id=\"9\" next=\"10\"><AdultYn>Y</AdultYn><DownPath>dp</DownPath><Title>t</Title>"
               "<Contents>c</Contents><CmsProductId>P9</CmsProductId><CmsPriceAmt>500</CmsPriceAmt></Content>"),
         18, As<CPullResDetailSearchContent>([](CPullResDetailSearchContent& r) {
             EXPECT_EQ(9, r.m_nContentId);
             EXPECT_EQ(10, r.m_nNextId);
             EXPECT_TRUE(r.m_bAdult);
             EXPECT_STREQ("dp", r.m_strDownPath);
             EXPECT_STREQ("t", r.m_strTitle);
             EXPECT_STREQ("c", r.m_strContents);
             EXPECT_STREQ("P9", r.m_strCmsProductId);
             EXPECT_STREQ("500", r.m_strCmsPriceAmt);
         })},
        {"PULL_RES_LAUNCHER",
         InContent(
             "<Banner>Y</Banner><App location=\"2\" id=\"A1\"><Type>CB</Type><Name>원격</Name><Path>p</Path>"
             "<Parameter>-x</Parameter><DownloadUrl>du</DownloadUrl><BGImage>bg</BGImage><Description>ds</Description>"
             "<LauncherIcon><Url type=\"Normal\">l1</Url><Url type=\"Select\">l2</Url></LauncherIcon>"
             "<CenterImage><Url type=\"Disable\">c1</Url></CenterImage><GBIcon><Url type=\"Focus\">g1</Url></GBIcon>"
             "<UserIcon><Url type=\"normal\">u1</Url><Url>u2</Url></UserIcon></App><App><Type>app</Type></App>"),
         19, As<CPullResLauncher>([](CPullResLauncher& r) {
             EXPECT_TRUE(r.m_bBanner);
             ASSERT_EQ(2, r.m_arrItems.GetSize());
             auto* a = ItemAt<CPullLauncherItem>(r.m_arrItems, 0);
             EXPECT_EQ(2, a->m_nLocation);
             // The type text CB maps to 3. The other type names and their numbers are covered by
             // LauncherTypesAndImageStates.
             EXPECT_EQ(3, a->m_nType);
             EXPECT_STREQ("A1", a->m_strId);
             EXPECT_STREQ("원격", a->m_strName);
             EXPECT_STREQ("p", a->m_strPath);
             EXPECT_STREQ("-x", a->m_strParameter);
             EXPECT_STREQ("du", a->m_strDownloadUrl);
             EXPECT_STREQ("bg", a->m_strBGImage);
             EXPECT_STREQ("ds", a->m_strDescription);
             ASSERT_EQ(2, a->m_arrLauncherIcon.GetSize());
             EXPECT_EQ(IMAGE_STATE_SELECT, ItemAt<CPullImageItem>(a->m_arrLauncherIcon, 1)->m_nState);
             EXPECT_EQ(IMAGE_STATE_DISABLE, ItemAt<CPullImageItem>(a->m_arrCenterImage, 0)->m_nState);
             // The element is called GBIcon in the reply while the member is m_arrBarIcon, so a
             // search for one name does not find the other.
             EXPECT_EQ(IMAGE_STATE_FOCUS, ItemAt<CPullImageItem>(a->m_arrBarIcon, 0)->m_nState);
             ASSERT_EQ(2, a->m_arrUserIcon.GetSize());
             // A type written as normal in lower case and a missing type attribute both give state
             // 0. Neither drops the image: both entries stay in the list with their urls.
             EXPECT_EQ(0, ItemAt<CPullImageItem>(a->m_arrUserIcon, 0)->m_nState);
             EXPECT_EQ(0, ItemAt<CPullImageItem>(a->m_arrUserIcon, 1)->m_nState);
             EXPECT_STREQ("u2", ItemAt<CPullImageItem>(a->m_arrUserIcon, 1)->m_strUrl);
             auto* b = ItemAt<CPullLauncherItem>(r.m_arrItems, 1);
             // An App without a location attribute gets -1, and its lower-case type app is not
             // recognised and gives 0.
             EXPECT_EQ(-1, b->m_nLocation);
             EXPECT_EQ(0, b->m_nType);
         })},
        {"PULL_RES_KINHALL_LOGIN", InContent("<Contents>k1</Contents>"), 20,
         As<CPullResKinhallLogin>([](CPullResKinhallLogin& r) { EXPECT_STREQ("k1", r.m_strContents); })},
        {"PULL_RES_KINHALL_INIT", InContent("<Contents>k2</Contents>"), 21,
         As<CPullResKinhallInit>([](CPullResKinhallInit& r) { EXPECT_STREQ("k2", r.m_strContents); })},
        {"PULL_RES_KINHALL_FRIENDS", InContent("<Contents><![CDATA[<b>k3</b>]]></Contents>"), 22,
         As<CPullResKinhallFriends>([](CPullResKinhallFriends& r) { EXPECT_STREQ("<b>k3</b>", r.m_strContents); })},
        {"PULL_RES_KINHALL_CLUB", InContent("<Contents>k4</Contents>"), 23,
         As<CPullResKinhallClub>([](CPullResKinhallClub& r) { EXPECT_STREQ("k4", r.m_strContents); })},
        {"PULL_RES_WEATHER",
         InContent("<date id=\"20070605\"><weekday>화</weekday><region><code>11</code><iconcode>3</iconcode>"
                   "<temperature><![CDATA[18/27]]></temperature><desc><![CDATA[맑음]]></desc>"
                   "<lifeindex>좋음</lifeindex></region><region><code>12</code></region></date>"
                   "<date id=\"20070606\"><weekday>수</weekday></date>"),
         24, As<CPullResWeather>([](CPullResWeather& r) {
             // The second date has a weekday and no regions, and is still kept as a date.
             ASSERT_EQ(2, r.m_arrDates.GetSize());
             EXPECT_STREQ("20070605", r.GetDate(0));
             EXPECT_STREQ("화", r.GetWeekday(0));
             EXPECT_STREQ("수", r.GetWeekday(1));
             // The three numbers have to be turned into the id 20070605, so month and day are
             // padded to two digits before the lookup.
             CPullWeatherDay* d = r.FindDayByDate(2007, 6, 5, 11);
             ASSERT_TRUE(d);
             EXPECT_EQ(3, d->m_nIconCode);
             // The one text 18/27 is split at the slash into the two temperatures.
             EXPECT_DOUBLE_EQ(18.0, d->m_dTemperature1);
             EXPECT_DOUBLE_EQ(27.0, d->m_dTemperature2);
             EXPECT_STREQ("맑음", d->m_strDesc);
             EXPECT_STREQ("좋음", d->m_strLifeIndex);
             CPullWeatherDay* e = r.FindDay("20070605", 12);
             ASSERT_TRUE(e);
             // Region 12 has no iconcode element. The missing value shows as -1, so it cannot be
             // confused with an icon code of 0.
             EXPECT_EQ(-1, e->m_nIconCode);
         })},
        {"PULL_RES_XCM",
         InContent("<BasicPacketVol>1000</BasicPacketVol><BasicPacketRate>2000</BasicPacketRate>"
                   "<PacketTotalVol>3000</PacketTotalVol><PacketTotalUsed>400</PacketTotalUsed>"
                   "<PacketTotalRate>500</PacketTotalRate><ContTotalUsed>60</ContTotalUsed>"
                   "<UsageDate>200706</UsageDate><ProdName>무제한</ProdName><ProdCd>OLD</ProdCd><ProdCd>NA00</ProdCd>"),
         25, As<CPullResXcm>([](CPullResXcm& r) {
             EXPECT_EQ(1000, r.m_nBasicPacketVol);
             EXPECT_EQ(2000, r.m_nBasicPacketRate);
             EXPECT_EQ(3000, r.m_nPacketTotalVol);
             EXPECT_EQ(400, r.m_nPacketTotalUsed);
             EXPECT_EQ(500, r.m_nPacketTotalRate);
             EXPECT_EQ(60, r.m_nContTotalUsed);
             EXPECT_EQ(0, r.m_nContTotalRate);  // absent
             EXPECT_STREQ("200706", r.m_strUsageDate);
             EXPECT_STREQ("무제한", r.GetProdName());
             EXPECT_STREQ("NA00", r.GetProdCd());  // the later element wins
         })},
        {"PULL_RES_NOTICE",
         InIod("<Content><ActionCode>2</ActionCode><Title>공지</Title><Path>p</Path><Parameter>a</Parameter>"
               "<URL>u</URL></Content><Content><ActionCode>5</ActionCode></Content>"),
         26, As<CPullResNotice>([](CPullResNotice& r) {
             ASSERT_EQ(2, r.m_arrItems.GetSize());
             auto* n = ItemAt<CPullNoticeItem>(r.m_arrItems, 0);
             EXPECT_EQ(2, n->m_nActionCode);
             EXPECT_STREQ("공지", n->m_strTitle);
             EXPECT_STREQ("p", n->m_strPath);
             EXPECT_STREQ("a", n->m_strParameter);
             EXPECT_STREQ("u", n->m_strUrl);
             // An ActionCode of 2 is kept but 5 becomes 0, so the number is not simply copied. The
             // entry itself stays in the list.
             EXPECT_EQ(0, ItemAt<CPullNoticeItem>(r.m_arrItems, 1)->m_nActionCode);
         })},
        {"PULL_RES_LOGIN", Body("<Ignored>x</Ignored>"), 11,
         As<CPullResLogin>([](CPullResLogin& r) { EXPECT_STREQ("user01", r.m_strId); })},
    };
}

}  // namespace

// Runs the whole table: the header values, which are the same for all rows, are checked here, and
// then the row checks its own class and fields.
TEST(BrimpadReplies, EveryReplyTypeIsReadIntoItsClass)
{
    std::vector<ReplyCase> cases = AllReplies();
    // Guards against a row that gets lost; the number must be raised with each row added.
    ASSERT_EQ(27u, cases.size());
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.msgType);
        auto r = Parse(c.msgType, c.body);
        // Unlike an ASSERT inside a row's check, a failure here leaves the test itself, so the
        // rows after it are not run.
        ASSERT_TRUE(r);
        // The kind alone does not identify a reply: PULL_RES_LIST_PACK and PULL_RES_LOGIN both
        // expect 11. The class check in As tells them apart.
        EXPECT_EQ(c.kind, r->m_nKind);
        EXPECT_EQ(77, r->m_nTransactionID);
        EXPECT_EQ(PULL_SUCCESS, r->m_nSuccessCode);
        EXPECT_STREQ("OK", r->GetSuccessText());
        // The check only borrows the object; r still owns it and frees it at the end of this pass.
        c.check(r.get());
    }
}

// Replies may carry a header and no BpadBody. Each type must still give an object of the right
// kind with the success code from the header, and must not fail because there is nothing to read.
TEST(BrimpadReplies, WithoutBpadBodyEveryTypeKeepsItsDefaults)
{
    for (const ReplyCase& c : AllReplies()) {
        SCOPED_TRACE(c.msgType);
        auto r = Parse(c.msgType, "");
        ASSERT_TRUE(r);
        EXPECT_EQ(c.kind, r->m_nKind);
        EXPECT_EQ(PULL_SUCCESS, r->m_nSuccessCode);
    }
    // One type is looked at more closely: numbers stay 0 and text stays empty, so getters can be
    // used without asking first whether a body was there.
    auto r = Parse("PULL_RES_NEW_DETAIL_CONTENT", "");
    auto* d = dynamic_cast<CPullResNewDetailContent*>(r.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(0, d->m_nContentId);
    EXPECT_STREQ("", d->GetTitle());
}

// The IOD in this test has three child nodes: a Content, an XML comment and another Content. The
// comment takes index 1 as a null item, so the third node stays at index 2. Code that loops up to
// GetItemCount must therefore expect null entries.
TEST(BrimpadReplies, ContentListKeepsOneSlotPerChild)
{
    for (const char* type : {"PULL_RES_NEW_LIST_CONTENT", "PULL_RES_LIST_SEARCH_CONTENT"}) {
        SCOPED_TRACE(type);
        auto r = Parse(type, InIod("<Content id=\"1\"/><!-- note --><Content id=\"3\"/>"));
        // Both list types are cast to the same base class, so the slot rule is checked on the code
        // they share.
        auto* list = dynamic_cast<CPullContentList*>(r.get());
        ASSERT_TRUE(list);
        ASSERT_EQ(3, list->GetItemCount());
        EXPECT_EQ(1, list->GetItem(0)->m_nId);
        EXPECT_EQ(nullptr, list->GetItem(1));
        EXPECT_EQ(3, list->GetItem(2)->m_nId);
        // An index outside the list gives the same null as a slot without content, on both sides:
        // the valid range here is 0 to 2.
        EXPECT_EQ(nullptr, list->GetItem(-1));
        EXPECT_EQ(nullptr, list->GetItem(3));
    }
    // Without the IOD element the list is empty and its attributes 0.
    auto r = Parse("PULL_RES_NEW_LIST_CONTENT", Body("<Pack><Channel/></Pack>"));
    auto* list = dynamic_cast<CPullResNewListContent*>(r.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(0, list->m_nIodId);
    EXPECT_EQ(0, list->m_nTotalCnt);
    EXPECT_STREQ("", list->m_strIodCode);
}

// Both fields are matched against exact texts, and anything else falls back to FALSE or 0 without
// making the reply fail.
TEST(BrimpadReplies, AdultFlagAndContentTypeAreReadStrictly)
{
    const struct {
        const char* adult;
        // Yes and YY would pass if only the first character were looked at, and y if case were
        // ignored; all three must read as FALSE.
        BOOL expected;
    } adults[] = {{"Y", TRUE}, {"y", FALSE}, {"Yes", FALSE}, {"YY", FALSE}, {"N", FALSE}, {"", FALSE}};
    for (const auto& a : adults) {
        auto r = Parse("PULL_RES_NEW_DETAIL_CONTENT",
                       InIod(std::string("<Content><AdultYn>") + a.adult + "</AdultYn></Content>"));
        auto* d = dynamic_cast<CPullResNewDetailContent*>(r.get());
        ASSERT_TRUE(d);
        EXPECT_EQ(a.expected, d->m_bAdult) << "'" << a.adult << "'";
    }
    const struct {
        const char* text;
        // The texts 2 and 002 would give 2 if they were converted as numbers, but only the
        // two-digit form counts. 05 has the right form and is beyond the known values, so it gives
        // 0 as well.
        int expected;
    } types[] = {{"01", 1}, {"02", 2}, {"03", 3}, {"04", 4}, {"2", 0}, {"05", 0}, {"002", 0}, {"", 0}};
    for (const auto& t : types) {
        auto r = Parse("PULL_RES_NEW_LIST_CONTENT",
                       InIod(std::string("<Content><ContentType>") + t.text + "</ContentType></Content>"));
        auto* list = dynamic_cast<CPullResNewListContent*>(r.get());
        ASSERT_TRUE(list);
        // A list slot can be null, so it is checked before the type is read through it.
        ASSERT_TRUE(list->GetItem(0));
        EXPECT_EQ(t.expected, list->GetItem(0)->m_nContentType) << "'" << t.text << "'";
    }
}

TEST(BrimpadReplies, WeatherDaysAndLookups)
{
    // The days are named r here and region in the table row, so the element name of a day does not
    // matter. The three dates cover a normal id, one with letters and one with a double-byte
    // character.
    auto r = Parse("PULL_RES_WEATHER", InContent("<date id=\"20070605\"><weekday>화</weekday>"
                                                 "<r><code>11</code><temperature>3/12</temperature></r>"
                                                 "<r><code>12</code><temperature>7</temperature></r>"
                                                 "<r><code>13</code><temperature>-2.5/x</temperature></r>"
                                                 "<r><code>14</code><temperature>맑음</temperature></r>"
                                                 "<!-- a comment is a day too --></date>"
                                                 "<date id=\"ab20070605\"><r><code>11</code></r></date>"
                                                 "<date id=\"갂\"><r><code>21</code></r></date>"));
    auto* w = dynamic_cast<CPullResWeather*>(r.get());
    ASSERT_TRUE(w);
    const struct {
        int code;
        // Code 11 has 3/12 and gives both values. Code 12 has no slash, so the second is 0. Code
        // 13 has -2.5/x, where only the first part is a number. Code 14 is plain text and gives 0
        // twice, so a 0 does not prove that a temperature was sent.
        double first, second;
    } temps[] = {{11, 3.0, 12.0}, {12, 7.0, 0.0}, {13, -2.5, 0.0}, {14, 0.0, 0.0}};
    for (const auto& t : temps) {
        CPullWeatherDay* d = w->FindDayByDate(2007, 6, 5, t.code);
        ASSERT_TRUE(d) << t.code;
        EXPECT_DOUBLE_EQ(t.first, d->m_dTemperature1) << t.code;
        EXPECT_DOUBLE_EQ(t.second, d->m_dTemperature2) << t.code;
    }
    auto* first = static_cast<CPullWeatherDate*>(w->m_arrDates[0]);
    // Four r elements and one XML comment make five days. Where a content list stores null for a
    // comment, this array stores a day object with default values.
    ASSERT_EQ(5, first->m_arrDays.GetSize());
    EXPECT_EQ(-1, static_cast<CPullWeatherDay*>(first->m_arrDays[4])->m_nCode);
    // The lookup treats the comment's day like the others: asking for code -1 returns that very
    // object, as the comparison of the pointers shows.
    EXPECT_EQ(first->m_arrDays[4], w->FindDay("20070605", -1));

    // Date ids compare without regard to case.
    EXPECT_TRUE(w->FindDay("AB20070605", 11));
    // Double-byte characters whose trail bytes differ only as ASCII letters
    // would (0x41 and 0x61) are different characters.
    EXPECT_TRUE(w->FindDay("갂", 21));
    // Lowering or raising the case byte by byte would make the trail bytes 0x41 and 0x61 equal and
    // find the day here, so the comparison has to treat a double-byte character as one unit.
    EXPECT_FALSE(w->FindDay("갵", 21));
    // A known date with an unknown code gives null, and so does an unknown date with a known code
    // on the next line.
    EXPECT_FALSE(w->FindDay("20070605", 99));
    EXPECT_FALSE(w->FindDayByDate(2007, 6, 6, 11));
    // There are three dates, at 0 to 2. Indexes outside that range give an empty string and not
    // null, so the result can be used as text directly.
    EXPECT_STREQ("", w->GetDate(3));
    EXPECT_STREQ("", w->GetDate(-1));
    // The index is valid here, but the second date has no weekday element, which reads as the same
    // empty string.
    EXPECT_STREQ("", w->GetWeekday(1));
}

TEST(BrimpadReplies, WeatherIsReadWithoutCdataMarkers)
{
    // Markup hidden in a CDATA section becomes elements once the markers go.
    auto r = Parse("PULL_RES_WEATHER",
                   InContent("<date id=\"20070605\"><![CDATA[<r><code>11</code><desc>흐림</desc></r>]]></date>"));
    auto* w = dynamic_cast<CPullResWeather*>(r.get());
    ASSERT_TRUE(w);
    // A regular XML reader would see the section as plain text and the date would have no day with
    // code 11. The day is found only because the markers are removed before the text is parsed.
    CPullWeatherDay* d = w->FindDay("20070605", 11);
    ASSERT_TRUE(d);
    EXPECT_STREQ("흐림", d->m_strDesc);

    // All opening markers go first, then all closing ones, and what a removal
    // joins is not looked at again.
    const struct {
        // In the first row, dropping the openings leaves a, a closing, b, a closing, and dropping
        // the closings gives ab. In the third, removing the opening joins its neighbours into a
        // new closing, which still goes because closings come second. In the second, removing the
        // inner opening forms another opening, which stays because that pass is over.
        const char* weekday;
        const char* read;
    } markers[] = {
        {"<![CDATA[a]]<![CDATA[>b]]>", "ab"},
        {"<![CDA<![CDATA[TA[x]]>", "<![CDATA[x"},
        {"a]<![CDATA[]>b", "ab"},
        {"<![CDATA[]]><![CDATA[화]]>", "화"},
    };
    for (const auto& m : markers) {
        SCOPED_TRACE(m.weekday);
        auto rm = Parse("PULL_RES_WEATHER", InContent(std::string("<date id=\"1\"><weekday>") + m.weekday +
                                                      "</weekday></date>"));
        auto* wm = dynamic_cast<CPullResWeather*>(rm.get());
        // Picks out the row whose expected text still holds an opening marker; for that one the
        // cast must give null.
        if (std::string(m.read).find("<!") != std::string::npos) {
            // What is left of a marker is not XML: nothing is read.
            EXPECT_FALSE(wm);
            continue;
        }
        ASSERT_TRUE(wm);
        EXPECT_STREQ(m.read, wm->GetWeekday(0));
    }

    // Other replies keep their CDATA as text.
    auto k = Parse("PULL_RES_KINHALL_INIT", InContent("<Contents><![CDATA[<r>1</r>]]></Contents>"));
    // If the markers were stripped for this type too, r would become a child element and the tags
    // would be missing from the text.
    auto* kin = dynamic_cast<CPullResKinhallInit*>(k.get());
    ASSERT_TRUE(kin);
    EXPECT_STREQ("<r>1</r>", kin->m_strContents);
}

// The type names are matched with case: App gives 1 and app 0, URL gives 4 and url 0. An unknown
// or empty type leaves the item in the list with type 0.
TEST(BrimpadReplies, LauncherTypesAndImageStates)
{
    const struct {
        const char* type;
        int expected;
    } types[] = {{"App", 1}, {"Widget", 2}, {"CB", 3}, {"URL", 4}, {"Reg", 5}, {"app", 0}, {"url", 0}, {"", 0}};
    for (const auto& t : types) {
        auto r = Parse("PULL_RES_LAUNCHER", InContent(std::string("<App><Type>") + t.type + "</Type></App>"));
        auto* l = dynamic_cast<CPullResLauncher*>(r.get());
        ASSERT_TRUE(l);
        ASSERT_EQ(1, l->m_arrItems.GetSize());
        // None of these bodies has a Banner element, and a missing one reads as FALSE.
        EXPECT_FALSE(l->m_bBanner);
        EXPECT_EQ(t.expected, ItemAt<CPullLauncherItem>(l->m_arrItems, 0)->m_nType) << t.type;
    }
}

// The class is used directly, without the parser. ParseBody reports FALSE for a null body; the
// user id that the table row expects comes from the reply header.
TEST(BrimpadReplies, LoginReadsNoBody)
{
    CPullResLogin login(1);
    EXPECT_FALSE(login.ParseBody(NULL));
    // Both constants must equal the same m_nKind, so they have one value. They cannot be separate
    // case labels in a switch, and telling a login from a pack list takes the class.
    EXPECT_EQ(PULL_KIND_LOGIN, login.m_nKind);
    EXPECT_EQ(PULL_KIND_LIST_PACK, login.m_nKind);
}

// The helpers accept NULL and answer as they do for a text without a match. The string conversion
// is checked with and without an explicit length.
TEST(BrimpadReplies, SharedHelpers)
{
    EXPECT_TRUE(IsYes("Y"));
    EXPECT_FALSE(IsYes(NULL));
    EXPECT_EQ(0, ParseContentType(NULL));
    // A length of -1 converts the text up to its terminator. The result belongs to the caller, who
    // frees it with SysFreeString.
    BSTR b = AnsiToBstr("가나", -1);
    ASSERT_TRUE(b);
    EXPECT_EQ(2u, SysStringLen(b));
    // 0xAC00 is the first Hangul syllable in Unicode, so this shows that the bytes were decoded as
    // Korean and not widened one by one.
    EXPECT_EQ(0xAC00, b[0]);
    SysFreeString(b);
    // The length counts bytes of the source, not characters: 2 bytes cover one double-byte
    // syllable, so the result has length 1.
    b = AnsiToBstr("가나다", 2);
    ASSERT_TRUE(b);
    EXPECT_EQ(1u, SysStringLen(b));
    SysFreeString(b);
}
