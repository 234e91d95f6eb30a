// The reply reader: framing of the delivered text, the common header, the
// reply types it refuses, hostile documents and the COM apartment it keeps.
#include "BrimpadParser.h"
#include "BrimpadReplies.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>";

// Both values are inserted as they are, without escaping, so a test can pass markup as the message
// type, such as a CDATA section. The default id of 42 is the number the tests expect back as the
// transaction id.
std::string Header(const char* msgType, const char* id = "42")
{
    return std::string("<Header><TransactionID Version=\"1.0\">") + id + "</TransactionID><MsgType>" + msgType +
           "</MsgType></Header>";
}

// Each field has a value of its own, so that two fields read into each other's place are noticed.
// The version is 1.5 because 1.0 is what a reply holds when nothing was read.
const char kBpadHeader[] =
    "<BpadHeader><Version>1.5</Version><Id>user01</Id><SuccessCode>100</SuccessCode>"
    "<SuccessText>로그인 성공</SuccessText><ServerDate>20070605120000</ServerDate>"
    "<AppId>PCGlidebar</AppId><WidgetId>0000</WidgetId></BpadHeader>";

std::string Reply(const char* msgType, const std::string& bpadBody = "<BpadBody/>")
{
    return std::string(kDecl) + "<Brimpad>" + Header(msgType) + "<Body>" + kBpadHeader + bpadBody + "</Body></Brimpad>";
}

// The parser is destroyed on return, before a test looks at the reply, so what the tests read must
// not depend on the parser or its COM apartment. The caller owns the reply; null means that the
// text was refused.
std::unique_ptr<CBrimpadResponse> Parse(const std::string& text)
{
    CBrimpadParser parser;
    return std::unique_ptr<CBrimpadResponse>(parser.ParseReply(text.c_str(), FALSE));
}

}  // namespace

TEST(BrimpadParser, CommonHeaderIsRead)
{
    auto r = Parse(Reply("PULL_RES_LOGIN"));
    ASSERT_TRUE(r);
    EXPECT_EQ(42, r->m_nTransactionID);
    EXPECT_EQ(PULL_KIND_LOGIN, r->m_nKind);
    EXPECT_DOUBLE_EQ(1.5, r->m_dVersion);
    EXPECT_EQ(PULL_SUCCESS, r->m_nSuccessCode);
    // Korean text survives the EUC-KR declaration and comes back in the system code page.
    EXPECT_STREQ("로그인 성공", r->GetSuccessText());
    EXPECT_STREQ("user01", r->m_strId);
    EXPECT_STREQ("20070605120000", r->m_strServerDate);
    EXPECT_STREQ("PCGlidebar", r->m_strAppId);
    EXPECT_STREQ("0000", r->m_strWidgetId);
}

// The same body follows declarations that differ in quotes, blanks around the equals sign,
// encoding name and further attributes, or that are missing. The Korean success text must come out
// the same each time, which a wrongly applied encoding would spoil.
TEST(BrimpadParser, DeclarationsInEveryFormLoad)
{
    const std::string body = "<Brimpad>" + Header("PULL_RES_LOGIN") + "<Body>" + kBpadHeader + "</Body></Brimpad>";
    const char* const decls[] = {
        "",
        "<?xml version=\"1.0\"?>",
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>",
        "<?xml version='1.0' encoding='ks_c_5601-1987' standalone='yes'?>",
        "<?xml version=\"1.0\" encoding = \"euc-kr\" ?>",
    };
    for (const char* d : decls) {
        SCOPED_TRACE(d);
        auto r = Parse(d + body);
        ASSERT_TRUE(r);
        EXPECT_STREQ("로그인 성공", r->m_strSuccessText);
    }
}

// A blank line has two meanings: behind a head it starts the document, and behind the end tag it
// ends it. The third case has just the second kind, so the reader must not take the document for a
// head and drop it.
TEST(BrimpadParser, DeliveredTextIsCutToTheDocument)
{
    const std::string doc = Reply("PULL_RES_LOGIN");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"head, blank line, document, blank line",
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n" + doc + "\r\n\r\ntrailing garbage"},
        {"no blank line at all", doc},
        {"blank line only after the end tag", doc + "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Parse(c.text);
        ASSERT_TRUE(r);
        EXPECT_EQ(PULL_SUCCESS, r->m_nSuccessCode);
    }
    // Without the blank line after the document the garbage stays and spoils it.
    EXPECT_FALSE(Parse("head\r\n\r\n" + doc + "garbage"));
}

// Exactly one Header below the root and a known message type decide whether there is a reply at
// all. A missing or doubled Body does not refuse the reply but leaves its fields at their
// defaults: with two bodies the success code is 0, although the first one says 100.
TEST(BrimpadParser, HeaderAndBodyRules)
{
    const std::string hdr = Header("PULL_RES_LOGIN");
    const struct {
        const char* name;
        std::string text;
        // False means that null is expected; the two numbers are then not looked at.
        bool readable;
        int transactionId;
        // Numbers are read from their leading digits: "100 OK" gives 100, while "x100" gives 0,
        // the same as a field that is absent.
        int successCode;
    } cases[] = {
        {"msg type in lower case", "<Brimpad>" + Header("pull_res_login") + "<Body/></Brimpad>", false, 0, 0},
        {"unknown msg type", "<Brimpad>" + Header("PULL_RES_NOTHING") + "<Body/></Brimpad>", false, 0, 0},
        {"no msg type", "<Brimpad><Header><TransactionID>1</TransactionID></Header></Brimpad>", false, 0, 0},
        {"no header", "<Brimpad><Body/></Brimpad>", false, 0, 0},
        {"two equal headers", "<Brimpad>" + hdr + hdr + "<Body/></Brimpad>", false, 0, 0},
        {"header at depth still counts", "<Brimpad><Wrap>" + hdr + "</Wrap><Body>" + kBpadHeader + "</Body></Brimpad>",
         true, 42, 100},
        {"no transaction id",
         "<Brimpad><Header><MsgType>PULL_RES_LOGIN</MsgType></Header><Body>" + std::string(kBpadHeader) +
             "</Body></Brimpad>",
         true, 0, 100},
        {"later header child wins",
         "<Brimpad><Header><TransactionID>1</TransactionID><MsgType>X</MsgType><TransactionID>9</TransactionID>"
         "<MsgType>PULL_RES_LOGIN</MsgType></Header><Body/></Brimpad>",
         true, 9, 0},
        {"no body", "<Brimpad>" + hdr + "</Brimpad>", true, 42, 0},
        {"two bodies", "<Brimpad>" + hdr + "<Body>" + kBpadHeader + "</Body><Body/></Brimpad>", true, 42, 0},
        {"success code without leading digits",
         "<Brimpad>" + hdr + "<Body><BpadHeader><SuccessCode>x100</SuccessCode></BpadHeader></Body></Brimpad>", true,
         42, 0},
        {"success code with trailing text",
         "<Brimpad>" + hdr + "<Body><BpadHeader><SuccessCode>100 OK</SuccessCode></BpadHeader></Body></Brimpad>", true,
         42, 100},
        {"header fields matched exactly",
         "<Brimpad>" + hdr + "<Body><BpadHeader><successcode>100</successcode></BpadHeader></Body></Brimpad>", true, 42,
         0},
        // The reader counts start tags in the text before it walks the
        // tree; tags that are no elements, or elements away from their
        // usual place, must give what the walk gives.
        {"header tag in a comment beside the real one", "<Brimpad><!-- <Header> -->" + hdr + "<Body>" + kBpadHeader +
             "</Body></Brimpad>", true, 42, 100},
        {"second header deep in the body", "<Brimpad>" + hdr + "<Body>" + kBpadHeader + "<Wrap>" + hdr +
             "</Wrap></Body></Brimpad>", false, 0, 0},
        {"the document element is no header below itself",
         "<Header><TransactionID>1</TransactionID><MsgType>PULL_RES_LOGIN</MsgType><Body/></Header>", false, 0, 0},
        {"body tag only inside a CDATA section",
         "<Brimpad>" + hdr + "<Note><![CDATA[<Body>]]></Note><BpadHeader><SuccessCode>100</SuccessCode>"
                             "</BpadHeader></Brimpad>",
         true, 42, 0},
        {"body with a prefix is no Body",
         "<Brimpad xmlns:p=\"urn:x\">" + hdr + "<p:Body>" + kBpadHeader + "</p:Body></Brimpad>", true, 42, 0},
        {"namespace prefix ignored on children",
         "<Brimpad xmlns:p=\"urn:x\">" + hdr +
             "<Body><p:BpadHeader><p:SuccessCode>100</p:SuccessCode>"
             "</p:BpadHeader></Body></Brimpad>",
         true, 42, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Parse(c.text);
        // Leaves the test on a mismatch. After it, a null reply is an expected one and is skipped
        // before its fields are read.
        ASSERT_EQ(c.readable, (bool)r);
        if (!r) continue;
        EXPECT_EQ(c.transactionId, r->m_nTransactionID);
        EXPECT_EQ(c.successCode, r->m_nSuccessCode);
    }
}

// The body's content does not depend on the BpadHeader: without one, the code stays 0 and the
// version 1.0, yet the product code is still read.
TEST(BrimpadParser, MissingBpadHeaderKeepsDefaultsAndReadsContent)
{
    auto r = Parse("<Brimpad>" + Header("PULL_RES_XCM") +
                   "<Body><BpadBody><Pack><Channel><Iod><Content><ProdCd>P1</ProdCd></Content></Iod>"
                   "</Channel></Pack></BpadBody></Body></Brimpad>");
    ASSERT_TRUE(r);
    EXPECT_EQ(0, r->m_nSuccessCode);
    EXPECT_DOUBLE_EQ(1.0, r->m_dVersion);
    EXPECT_STREQ("", r->m_strSuccessText);
    // The cast succeeds just when the message type led to the matching reply class, so it checks
    // the choice of class as well.
    auto* x = dynamic_cast<CPullResXcm*>(r.get());
    ASSERT_TRUE(x);
    EXPECT_STREQ("P1", x->GetProdCd());
}

// Covers empty and plain text, an unclosed root, crossed tags, a declaration with no document
// behind it, one that breaks off, and control characters after a byte order mark. Each must end in
// null and not in a half-filled reply.
TEST(BrimpadParser, TextsThatAreNoReplyGiveNull)
{
    const char* const texts[] = {
        "",
        "not xml at all",
        "<Brimpad><Header><MsgType>PULL_RES_LOGIN</MsgType></Header>",  // never closed
        "<Brimpad><Header><MsgType>PULL_RES_LOGIN</MsgType></Header><Body></Brimpad>",
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>",
        "<?xml version=\"1.0\" encoding=\"EUC-KR",
        "\xEF\xBB\xBF\x01\x02\x03",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(Parse(t));
    }
    // Null is passed to the parser directly, because the helper takes a std::string, which cannot
    // be made from a null pointer.
    CBrimpadParser parser;
    EXPECT_EQ(nullptr, parser.ParseReply(NULL, FALSE));
}

TEST(BrimpadParser, ExternalEntitiesAndDtdsAreNeverResolved)
{
    std::string dir = testsupport::ScratchDir("xxe");
    std::string secretPath = dir + "\\secret.txt";
    // The files really exist and hold a marker word. Were they missing, a reader that tried to
    // load them would fail as well and could not be told from one that refuses.
    std::ofstream(secretPath) << "TOPSECRET";
    std::string url = "file:///" + secretPath;
    for (char& ch : url)
        if (ch == '\\') ch = '/';
    std::ofstream(dir + "\\evil.dtd") << "<!ENTITY leak \"TOPSECRET\">";
    std::string dtdUrl = "file:///" + dir + "/evil.dtd";
    for (char& ch : dtdUrl)
        if (ch == '\\') ch = '/';

    const std::string tail = "<Brimpad>" + Header("PULL_RES_LOGIN") +
                             "<Body><BpadHeader><SuccessText>&leak;</SuccessText></BpadHeader></Body></Brimpad>";
    // Every text refers to the entity leak in its success text. In the last one each level repeats
    // the one before ten times: a has 10 characters, b 100, and so on to g with 10 million, so
    // leak would grow to 100 million.
    const std::string texts[] = {
        "<!DOCTYPE Brimpad [<!ENTITY leak SYSTEM \"" + url + "\">]>" + tail,
        "<!DOCTYPE Brimpad SYSTEM \"" + dtdUrl + "\">" + tail,
        "<!DOCTYPE Brimpad [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]>" + tail,
        "<!DOCTYPE Brimpad [<!ENTITY leak \"inline\">]>" + tail,
        "<!-- note --><?pi x?><!DOCTYPE Brimpad [<!ENTITY leak SYSTEM \"" + url + "\">]>" + tail,
        // Entity expansion bomb.
        "<!DOCTYPE Brimpad [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY leak \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>" +
            tail,
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 60));
        // Each text is tried bare and behind an XML declaration, so the document type must be
        // noticed in both positions.
        for (const char* decl : {"", kDecl}) {
            auto r = Parse(decl + t);
            // Even the entity defined inline, which loads nothing, must be refused: the presence
            // of a document type is enough.
            EXPECT_FALSE(r);
            // Reached just when a reply came back against expectation; it then tells whether the
            // file's content got into it.
            if (r) {
                EXPECT_EQ(-1, r->m_strSuccessText.Find("TOPSECRET"));
            }
        }
    }
}

// The counterpart of the refusal above: inside a CDATA section the same characters are content.
// The reply must be accepted and the text kept with its markup.
TEST(BrimpadParser, DoctypeTextInsideTheDocumentIsOnlyText)
{
    auto r = Parse(Reply("PULL_RES_KINHALL_CLUB",
                         "<BpadBody><Pack><Channel><Iod><Content><Contents><![CDATA[<!DOCTYPE html><p/>]]>"
                         "</Contents></Content></Iod></Channel></Pack></BpadBody>"));
    auto* club = dynamic_cast<CPullResKinhallClub*>(r.get());
    ASSERT_TRUE(club);
    EXPECT_STREQ("<!DOCTYPE html><p/>", club->m_strContents);
}

TEST(BrimpadParser, HostileShapesAreReadWithoutFault)
{
    std::string deep;
    // Five thousand nested elements would need as many nested calls in a reader that walks the
    // tree by recursion, so this tries the limits of its stack.
    for (int i = 0; i < 5000; ++i) deep += "<Iod>";
    for (int i = 0; i < 5000; ++i) deep += "</Iod>";
    std::string wide;
    for (int i = 0; i < 2000; ++i) wide += "<Content id=\"" + std::to_string(i) + "\"/>";
    // Besides depth and width, the texts hold numbers too large for an int, a character reference
    // XML does not allow, markup hidden in CDATA, an empty address element and half of a two-byte
    // Korean character.
    const std::string texts[] = {
        Reply("PULL_RES_NEW_LIST_CONTENT", "<BpadBody><Pack><Channel>" + deep + "</Channel></Pack></BpadBody>"),
        Reply("PULL_RES_NEW_LIST_CONTENT",
              "<BpadBody><Pack><Channel><Iod>" + wide + "</Iod></Channel></Pack></BpadBody>"),
        Reply("PULL_RES_XCM",
              "<BpadBody><Pack><Channel><Iod><Content><BasicPacketVol>99999999999999999999"
              "</BasicPacketVol><ProdCd>&#0;</ProdCd></Content></Iod></Channel></Pack></BpadBody>"),
        Reply("PULL_RES_WEATHER", "<BpadBody><![CDATA[<Pack><Channel>]]></BpadBody>"),
        Reply("PULL_RES_WEATHER",
              "<BpadBody><Pack><Channel><Iod><Content><date id=\"1\"><x><![CDATA[<!DOCTYPE x "
              "[<!ENTITY e SYSTEM \"file:///c:/\">]>]]></x></date></Content></Iod></Channel></Pack></BpadBody>"),
        Reply("PULL_RES_LAUNCHER",
              "<BpadBody><Pack><Channel><Iod><Content><App location=\"-99999999999\">"
              "<LauncherIcon><Url/><Url type=\"\"/></LauncherIcon></App></Content></Iod></Channel></Pack></BpadBody>"),
        std::string(kDecl) + "<Brimpad>" + Header("PULL_RES_LOGIN") +
            "<Body><BpadHeader><SuccessText>\xB0</SuccessText></BpadHeader></Body></Brimpad>",
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 120));
        CBrimpadParser parser;
        // Null or a reply are both accepted here, and deleting null does nothing; the loop checks
        // that reading and freeing end without a crash.
        delete parser.ParseReply(t.c_str(), FALSE);
    }
    // The wide list is read in full.
    auto r = Parse(texts[1]);
    auto* list = dynamic_cast<CPullResNewListContent*>(r.get());
    ASSERT_TRUE(list);
    // The ids were numbered from 0, so the last of the 2000 items must carry 1999; a list cut
    // short or out of order would show here.
    ASSERT_EQ(2000, list->GetItemCount());
    EXPECT_EQ(1999, list->GetItem(1999)->m_nId);
}

namespace {

// Whether COM is initialised on this thread, without changing that.
bool ComInitialisedHere()
{
    // A first initialisation is the only one that answers S_OK; it is undone at once.
    HRESULT hr = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    // S_FALSE also raises the thread's count and has to be given back. In a multithreaded
    // apartment the call fails and raises nothing, yet the result is still TRUE, since the failure
    // itself shows that COM is in use.
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr != S_OK;
}

}  // namespace

// Each part runs on a thread of its own, because COM is initialised per thread and a new thread
// starts without it, whatever earlier tests did on the main one.
TEST(BrimpadParser, ComInitialisationIsBalanced)
{
    // The start values are the failing ones, so a thread that does not get as far as its
    // assignments cannot pass.
    bool afterSta = true, readSta = false;
    std::thread sta([&] {
        {
            CBrimpadParser parser;
            std::unique_ptr<CBrimpadResponse> r(parser.ParseReply(Reply("PULL_RES_LOGIN").c_str(), FALSE));
            readSta = (bool)r;
        }
        // Asked after the inner block has destroyed the parser; inside it the answer would be TRUE
        // because of the parser's own initialisation.
        afterSta = ComInitialisedHere();
    });
    sta.join();
    EXPECT_TRUE(readSta);
    EXPECT_FALSE(afterSta) << "the parser left COM initialised";

    // In a multithreaded apartment the parser's own initialisation fails and
    // must not take away the thread's.
    bool readMta = false, afterMta = false;
    HRESULT secondInit = E_FAIL;
    std::thread mta([&] {
        CoInitializeEx(NULL, COINIT_MULTITHREADED);
        {
            CBrimpadParser parser;
            std::unique_ptr<CBrimpadResponse> r(parser.ParseReply(Reply("PULL_RES_LOGIN").c_str(), FALSE));
            readMta = (bool)r;
        }
        afterMta = ComInitialisedHere();
        // S_FALSE proves that the thread's first initialisation still stands. S_OK would mean that
        // the parser had undone it. The two calls that follow give back this one and the first.
        secondInit = CoInitializeEx(NULL, COINIT_MULTITHREADED);
        if (SUCCEEDED(secondInit)) CoUninitialize();
        CoUninitialize();
    });
    mta.join();
    EXPECT_TRUE(readMta);
    EXPECT_TRUE(afterMta);
    EXPECT_EQ(S_FALSE, secondInit);

    // Nested parsers on one thread each give back what they took.
    bool afterNested = true;
    std::thread nested([&] {
        {
            CBrimpadParser outer;
            {
                CBrimpadParser inner;
            }
            // The inner parser is gone, but the outer one still needs COM: the inner one may give
            // back its own initialisation and no more.
            EXPECT_TRUE(ComInitialisedHere());
        }
        afterNested = ComInitialisedHere();
    });
    nested.join();
    EXPECT_FALSE(afterNested);
}

TEST(BrimpadParser, ShowTextPutsTheKeptTextInAMessageBox)
{
    // A watcher closes each box and keeps its text; the weather reply is shown
    // twice, the second time without its CDATA markers.
    const std::string doc = Reply("PULL_RES_WEATHER", "<BpadBody><X><![CDATA[v]]></X></BpadBody>");
    std::vector<std::string> shown;
    volatile bool done = false;
    DWORD self = GetCurrentProcessId();
    // The message box holds up the thread that calls ParseReply until it is closed, so a second
    // thread has to close it.
    std::thread watcher([&] {
        while (!done) {
            HWND box = NULL;
            while ((box = FindWindowExA(NULL, box, "#32770", NULL)) != NULL) {
                DWORD pid = 0;
                GetWindowThreadProcessId(box, &pid);
                // Dialogs of other programs have the same class name and must be neither recorded
                // nor closed; the search goes on behind them.
                if (pid != self || !IsWindowVisible(box)) continue;
                char text[4096] = "";
                // A message box gives its text control the id 0xFFFF.
                HWND label = GetDlgItem(box, 0xFFFF);
                if (label) GetWindowTextA(label, text, sizeof(text));
                shown.push_back(text);
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                // The close command is posted, not sent, so the box lives on for a moment; the
                // pause keeps it from being found and recorded twice.
                Sleep(200);
                break;
            }
            Sleep(20);
        }
    });
    std::unique_ptr<CBrimpadResponse> r;
    {
        CBrimpadParser parser;
        // The text comes with a head and closing blank lines, but the boxes must show the document
        // alone: the cut happens before the text is shown.
        r.reset(parser.ParseReply(("head\r\n\r\n" + doc + "\r\n\r\n").c_str(), TRUE));
    }
    done = true;
    watcher.join();
    ASSERT_TRUE(r);
    // Read after join, when the watcher can no longer add to the list.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(doc, shown[0]);
    std::string plain = doc;
    // The document has one CDATA section, so removing the 9 characters of its opening marker and
    // the 3 of its closing one gives the second box's text.
    plain.replace(plain.find("<![CDATA["), 9, "");
    plain.replace(plain.find("]]>"), 3, "");
    EXPECT_EQ(plain, shown[1]);
}

// The weather reply is read from its text without CDATA markers; where the
// header says so plainly the markers go before the one reading, and only a
// header that hides its type is read twice. Another reply that merely
// mentions the weather header is read as it came.
TEST(BrimpadParser, WeatherIsReadWithoutCdataMarkersHoweverItsHeaderNamesIt)
{
    // The code and the description stand inside a CDATA section. They can be found as elements
    // just when its markers are removed before the text is parsed.
    const std::string weatherBody =
        "<BpadBody><Pack><Channel><Iod><Content><date id=\"20070605\"><weekday>화</weekday>"
        "<![CDATA[<r><code>11</code><desc>흐림</desc></r>]]></date></Content></Iod></Channel></Pack></BpadBody>";
    // The second form hides the type from a plain search of the text; it becomes known once the
    // XML has been read, so the weather body needs a second reading.
    const char* headers[] = {"PULL_RES_WEATHER", "<![CDATA[PULL_RES_WEATHER]]>"};
    for (const char* msgType : headers) {
        SCOPED_TRACE(msgType);
        std::unique_ptr<CBrimpadResponse> r = Parse(Reply(msgType, weatherBody));
        ASSERT_TRUE(r);
        ASSERT_EQ(PULL_KIND_WEATHER, r->m_nKind);
        CPullResWeather* w = static_cast<CPullResWeather*>(r.get());
        ASSERT_EQ(1, (int)w->m_arrDates.GetSize());
        CPullWeatherDay* day = w->FindDay("20070605", 11);
        ASSERT_NE(nullptr, day);
        EXPECT_STREQ("흐림", day->m_strDesc);
    }

    // The usage reply's product name holds the weather header as text.
    const std::string usage =
        Reply("PULL_RES_XCM",
              "<BpadBody><Pack><Channel><Iod><Content><ProdName><![CDATA[<MsgType>PULL_RES_WEATHER</MsgType>]]>"
              "</ProdName></Content></Iod></Channel></Pack></BpadBody>");
    // Were the markers removed here too, the quoted MsgType would turn into an element and the
    // product name would lose its tags. That the name keeps them shows that the text was left as
    // it came.
    std::unique_ptr<CBrimpadResponse> r = Parse(usage);
    ASSERT_TRUE(r);
    ASSERT_EQ(PULL_KIND_XCM, r->m_nKind);
    EXPECT_STREQ("<MsgType>PULL_RES_WEATHER</MsgType>", static_cast<CPullResXcm*>(r.get())->GetProdName());
}
