// Request builders against the exact text they must produce, each document
// loaded back into the platform's XML DOM to prove it is well formed.
#include "BrimpadRequest.h"
#include "BrimpadDom.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

// Ends right where the transaction id goes, so Header() can append the number directly. The
// builders are compared with this text byte for byte, so a space or line break added here fails
// the exact-document test.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><Brimpad><Header><TransactionID Version=\"1.0\">";

// Gives the expected document from its start through the closing BpadHeader tag. A case body
// therefore starts at BpadBody and also closes Body and Brimpad. The values spelled out here
// mirror the defaults of Record, so a default changed there must be changed here too.
std::string Header(int id, const char* msgType)
{
    return std::string(kHead) + std::to_string(id) + "</TransactionID><MsgType>" + msgType +
           "</MsgType></Header><Body><BpadHeader><Id>user01</Id><Ip>10.0.0.1</Ip>"
           "<TerminalType>02</TerminalType><ConnectionType>NAVREL</ConnectionType>"
           "<Version>1.0</Version><MacAddress>00-11-22-33-44-55</MacAddress>"
           "<AppId>PCGlidebar</AppId><WidgetId>0000</WidgetId></BpadHeader>";
}

// Interface id of IXMLDOMDocument. It must agree with the pointer type of m_doc, because
// CoCreateInstance writes the interface through an untyped pointer and the compiler cannot check
// the match.
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// A request whose header values are all filled in, matching Header(). Tests override just what
// they examine: an id of -1 asks for a drawn one, and a terminal type of 0 or an empty mac makes
// the header incomplete.
struct Record : CBrimpadRequest {
    explicit Record(int id = 7, int terminal = TERMINAL_TYPE_02, const char* mac = "00-11-22-33-44-55")
        : CBrimpadRequest(id, "user01", terminal, "NAVREL", "1.0", mac, "PCGlidebar", "0000", "10.0.0.1")
    {
    }
};

// A document loaded into the DOM the way a portal would read it.
class Dom {
public:
    // If the DOM object cannot be created, m_ok stays false and m_doc stays empty. Text() uses
    // m_doc without a check, so tests assert Ok() before they call it.
    explicit Dom(const CString& text)
    {
        CoInitialize(NULL);
        CLSID clsid;
        if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid))) return;
        if (FAILED(CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, kIidDomDocument,
                                    reinterpret_cast<void**>(m_doc.Out()))))
            return;
        // With async off, parsing is finished when the load call returns, so the flag it gives is
        // final.
        m_doc->put_async(VARIANT_FALSE);
        m_doc->put_resolveExternals(VARIANT_FALSE);
        // The DOM is handed UTF-16, so the declared encoding has no say.
        CString t(text);
        t.Replace(" encoding=\"EUC-KR\"", "");
        // The first call only measures. The length is passed explicitly, so n leaves out the
        // terminator, and SysAllocStringLen adds its own after n characters. CP_ACP means the
        // Korean test text must be in the code page the process runs under.
        int n = MultiByteToWideChar(CP_ACP, 0, t, t.GetLength(), NULL, 0);
        BSTR b = SysAllocStringLen(NULL, (UINT)n);
        MultiByteToWideChar(CP_ACP, 0, t, t.GetLength(), b, n);
        VARIANT_BOOL ok = VARIANT_FALSE;
        m_doc->loadXML(b, &ok);
        SysFreeString(b);
        m_ok = ok == VARIANT_TRUE;
    }
    // The document has to be released in the body. Members are destroyed after the body ends,
    // which would be after CoUninitialize, and COM objects must not outlive that call. The early
    // returns of the constructor come after CoInitialize, so the two calls stay paired.
    ~Dom()
    {
        m_doc.Release();
        CoUninitialize();
    }
    bool Ok() const { return m_ok; }
    // A path that matches nothing leaves p NULL. The escaping test relies on that reading as an
    // empty string when it asks for an attribute that must not exist.
    CString Text(const wchar_t* path) const
    {
        IXMLDOMNode* p = NULL;
        BSTR b = SysAllocString(path);
        m_doc->selectSingleNode(b, &p);
        SysFreeString(b);
        return CBrimpadNode::Adopt(p).Text();
    }

private:
    CComPtr<IXMLDOMDocument> m_doc;
    bool m_ok = false;
};

// One builder call and its expectation. Header() turns msgType into the first part of the
// document, and body is the rest, joined without a separator.
struct BuilderCase {
    const char* name;
    const char* msgType;
    std::function<CString(CBrimpadRequest&)> build;
    const char* body;
};

}  // namespace

TEST(BrimpadRequest, BuildersWriteTheExactDocument)
{
    // The weather case shows which parts come from arguments: 3 becomes the count attribute of
    // Date, while the Pack, Channel and Iod ids are zeros the builder fills in itself.
    const BuilderCase cases[] = {
        {"xcm", "PULL_REQ_XCM", [](CBrimpadRequest& r) { return r.BuildPullReqXcm("200706"); },
         "<BpadBody><UsageDate>200706</UsageDate></BpadBody></Body></Brimpad>"},
        {"weather", "PULL_REQ_WEATHER",
         [](CBrimpadRequest& r) { return r.BuildPullReqWeather("11B10101", 3, "20070605"); },
         "<BpadBody><Pack id=\"00000\"><Channel code=\"00\"><Iod id=\"00000\" code=\"00000\"><Content>"
         "<RegionCode>11B10101</RegionCode><Date count=\"3\">20070605</Date></Content></Iod></Channel>"
         "</Pack></BpadBody></Body></Brimpad>"},
        {"iod list", "PULL_REQ_NEW_LIST_IOD",
         [](CBrimpadRequest& r) { return r.BuildPullReqNewListIod("00012", "03"); },
         "<BpadBody><Pack id=\"00012\"><Channel code=\"03\"/></Pack></BpadBody></Body></Brimpad>"},
        {"content list", "PULL_REQ_NEW_LIST_CONTENT",
         [](CBrimpadRequest& r) {
             // The two numbers differ so that swapped arguments would show: 8 must land in
             // contentCnt and 2 in pageNo.
             return r.BuildPullReqNewListContent("00012", "03", "00100", "00200", 8, 2, "20070605");
         },
         "<BpadBody><Pack id=\"00012\"><Channel code=\"03\"><Iod id=\"00100\" code=\"00200\" "
         "contentCnt=\"8\" pageNo=\"2\" targetDate=\"20070605\"/></Channel></Pack></BpadBody></Body></Brimpad>"},
        {"detail, id padded to ten digits", "PULL_REQ_NEW_DETAIL_CONTENT",
         [](CBrimpadRequest& r) { return r.BuildPullReqNewDetailContent("00012", "03", "00100", "00200", 1234); },
         "<BpadBody><Pack id=\"00012\"><Channel code=\"03\"><Iod id=\"00100\" code=\"00200\">"
         "<Content id=\"0000001234\"/></Iod></Channel></Pack></BpadBody></Body></Brimpad>"},
        {"login with password", "PULL_REQ_LOGIN",
         [](CBrimpadRequest& r) { return r.BuildPullReqLogin("user01", "pw", ""); },
         "<BpadBody><Password>pw</Password></BpadBody></Body></Brimpad>"},
        {"login with cookie", "PULL_REQ_LOGIN",
         [](CBrimpadRequest& r) { return r.BuildPullReqLogin("user01", "", "C00K1E=="); },
         "<BpadBody><EncryptedCookie>C00K1E==</EncryptedCookie></BpadBody></Body></Brimpad>"},
        {"login with both: the password wins", "PULL_REQ_LOGIN",
         [](CBrimpadRequest& r) { return r.BuildPullReqLogin("user01", "pw", "C00K1E=="); },
         "<BpadBody><Password>pw</Password></BpadBody></Body></Brimpad>"},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record per case keeps the results independent of table order. Its default id of 7
        // is the one passed to Header() below.
        Record r;
        CString doc = c.build(r);
        EXPECT_EQ(Header(7, c.msgType) + c.body, std::string(doc));
        EXPECT_TRUE(Dom(doc).Ok());
    }
}

// Empty strings and NULL count alike as not given. The builder answers with an empty string, not
// with a document that lacks its credentials.
TEST(BrimpadRequest, LoginWithNeitherPasswordNorCookieIsNotBuilt)
{
    Record r;
    EXPECT_STREQ("", r.BuildPullReqLogin("user01", "", ""));
    EXPECT_STREQ("", r.BuildPullReqLogin("user01", NULL, NULL));
}

// Codes 1 and 2 give two digits, 3 gives a word, and the unlisted 5 and -1 give empty text. Code 0
// is a different matter: the next test treats it as a missing value that stops the header.
TEST(BrimpadRequest, TerminalTypeTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {{1, "01"}, {2, "02"}, {3, "NAVIGATOR"}, {5, ""}, {-1, ""}};
    for (const auto& c : cases) {
        Record r(7, c.code);
        EXPECT_STREQ(c.text, r.GetTerminalTypeText()) << c.code;
    }
    // An unknown type still builds, with an empty element.
    Record r(7, 5);
    CString doc = r.BuildPullReqXcm("200706");
    EXPECT_NE(-1, doc.Find("<TerminalType></TerminalType>"));
}

TEST(BrimpadRequest, MissingHeaderValueYieldsNothingFromEveryBuilder)
{
    // Each entry leaves out exactly one header value: terminal type, mac, user, ip, connection
    // type, version, application (as NULL) and widget, in that order. The entries return heap
    // objects, which the loop deletes at its end.
    const std::function<CBrimpadRequest*()> records[] = {
        [] { return new Record(7, 0); },
        [] { return new Record(7, TERMINAL_TYPE_02, ""); },
        [] { return new CBrimpadRequest(7, "", 2, "N", "1.0", "M", "A", "W", "I"); },
        [] { return new CBrimpadRequest(7, "u", 2, "N", "1.0", "M", "A", "W", ""); },
        [] { return new CBrimpadRequest(7, "u", 2, "", "1.0", "M", "A", "W", "I"); },
        [] { return new CBrimpadRequest(7, "u", 2, "N", "", "M", "A", "W", "I"); },
        [] { return new CBrimpadRequest(7, "u", 2, "N", "1.0", "M", NULL, "W", "I"); },
        [] { return new CBrimpadRequest(7, "u", 2, "N", "1.0", "M", "A", "", "I"); },
    };
    int i = 0;
    for (const auto& make : records) {
        SCOPED_TRACE(i++);
        CBrimpadRequest* r = make();
        // Starts with old text to prove that a refused header clears the output, so a caller
        // cannot send what was there before.
        CString header("left over");
        EXPECT_FALSE(r->BuildHeader(header, "PULL_REQ_XCM"));
        EXPECT_STREQ("", header);
        // The arguments from here on are usable, which leaves the incomplete header as the sole
        // reason for an empty result.
        EXPECT_STREQ("", r->BuildPullReqLogin("u", "pw", ""));
        EXPECT_STREQ("", r->BuildPullReqXcm("200706"));
        EXPECT_STREQ("", r->BuildPullReqWeather("1", 1, "2"));
        EXPECT_STREQ("", r->BuildPullReqNewListIod("1", "2"));
        EXPECT_STREQ("", r->BuildPullReqNewListContent("1", "2", "3", "4", 5, 6, "7"));
        EXPECT_STREQ("", r->BuildPullReqNewDetailContent("1", "2", "3", "4", 5));
        delete r;
    }
}

TEST(BrimpadRequest, TransactionIdIsDrawnOnceAndKept)
{
    Record fixed(7);
    fixed.BuildPullReqXcm("1");
    CString again = fixed.BuildPullReqXcm("2");
    EXPECT_EQ(7, fixed.m_nTransactionID);
    // Find returning 0 means the second document begins with the header for id 7, so the first
    // build did not use up or change the id.
    EXPECT_EQ(0, again.Find(Header(7, "PULL_REQ_XCM").c_str()));

    Record drawn(-1);
    CString first = drawn.BuildPullReqXcm("200706");
    // Read after the first build, because building is what replaces -1 with a drawn id.
    int id = drawn.m_nTransactionID;
    EXPECT_GE(id, 0);
    EXPECT_EQ(Header(id, "PULL_REQ_XCM"), std::string(first).substr(0, Header(id, "PULL_REQ_XCM").size()));
    // A different builder on the same record must reuse the id already drawn.
    drawn.BuildPullReqWeather("1", 1, "2");
    EXPECT_EQ(id, drawn.m_nTransactionID);

    // A refused header still keeps the drawn id for the record's next try.
    Record refused(-1, 0);
    refused.BuildPullReqXcm("1");
    EXPECT_GE(refused.m_nTransactionID, 0);
}

TEST(BrimpadRequest, ValuesAreEscapedAndTravelIntact)
{
    // Korean text in the system code page, and every character XML reserves.
    const char kPassword[] = "a&b<c>d\"e'f";
    const char kRegion[] = "서울<&>";
    Record r;
    CString login = r.BuildPullReqLogin("user01", kPassword, "");
    // In element text the ampersand and both angle brackets become references, while quotes stay
    // as they are. Attribute values, tested further down, need the double quote escaped as well.
    EXPECT_NE(-1, login.Find("<Password>a&amp;b&lt;c&gt;d\"e'f</Password>"));
    Dom loginDom(login);
    ASSERT_TRUE(loginDom.Ok());
    EXPECT_STREQ(kPassword, loginDom.Text(L"/Brimpad/Body/BpadBody/Password"));

    CString weather = r.BuildPullReqWeather(kRegion, 1, "20070605");
    Dom weatherDom(weather);
    ASSERT_TRUE(weatherDom.Ok());
    // The text has gone from the code page to UTF-16 and back by now, so equality shows that
    // neither the escaping nor the conversion damaged the double-byte characters.
    EXPECT_STREQ(kRegion, weatherDom.Text(L"//RegionCode"));

    // Attribute values: a quote cannot close the attribute early.
    CString list = r.BuildPullReqNewListContent("1\" evil=\"x", "<3>", "&", "4", 1, 1, "d\"");
    // Traced for the first value: 1" evil="x becomes 1&quot; evil=&quot;x and stays one id.
    // Unescaped, its first quote would end the id and evil would turn into an attribute of its
    // own.
    EXPECT_NE(-1, list.Find("<Pack id=\"1&quot; evil=&quot;x\"><Channel code=\"&lt;3&gt;\"><Iod id=\"&amp;\""));
    Dom listDom(list);
    ASSERT_TRUE(listDom.Ok());
    EXPECT_STREQ("1\" evil=\"x", listDom.Text(L"//Pack/@id"));
    EXPECT_STREQ("", listDom.Text(L"//Pack/@evil"));
    EXPECT_STREQ("d\"", listDom.Text(L"//Iod/@targetDate"));

    // Header values are escaped too.
    CBrimpadRequest h(1, "u<1>&", 2, "N", "1.0", "M", "A", "W", "I");
    Dom headerDom(h.BuildPullReqXcm("1"));
    ASSERT_TRUE(headerDom.Ok());
    EXPECT_STREQ("u<1>&", headerDom.Text(L"//BpadHeader/Id"));
}

TEST(BrimpadRequest, TextThatCannotBeWellFormedIsNotBuilt)
{
    // The first literal is split in two because a hex escape takes in all hex digits that follow,
    // and b is one: "\x01b" would be a single character. XML 1.0 allows just tab, line feed and
    // carriage return below 0x20, which rules out 0x01 and 0x1F.
    const char* const values[] = {
        "a\x01"
        "b",  // control character: not even a reference can carry it
        "a\x1f",
        "\xB0",  // a lead byte with no trail byte
    };
    for (const char* v : values) {
        SCOPED_TRACE(testing::PrintToString(std::string(v)));
        Record r;
        EXPECT_STREQ("", r.BuildPullReqXcm(v));
        EXPECT_STREQ("", r.BuildPullReqLogin("u", v, ""));
        EXPECT_STREQ("", r.BuildPullReqNewListIod(v, "1"));
        // Puts the same bad text in the user id, so the refusal comes from the header while the
        // body argument is fine.
        CBrimpadRequest h(1, v, 2, "N", "1.0", "M", "A", "W", "I");
        EXPECT_STREQ("", h.BuildPullReqXcm("1"));
    }
    // Tabs and line ends are fine.
    Record r;
    EXPECT_STRNE("", r.BuildPullReqXcm("a\tb\r\nc"));
}

// Run only as a child of the test below: writes one fresh id to a file.
TEST(BrimpadRequestChild, DISABLED_WriteTransactionId)
{
    std::string cmd = GetCommandLineA();
    size_t at = cmd.find("--txid-out=");
    ASSERT_NE(std::string::npos, at);
    // 11 is the length of "--txid-out=". Everything after it is taken as the path, so the option
    // must come last on the command line.
    std::string path = cmd.substr(at + 11);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(path) << MakeTransactionID() << " " << MakeTransactionID();
}

// Ids that merely count up from a fixed start would look unique inside one process yet repeat in
// the next. Three runs of this same executable each write a pair, and the three pairs must differ.
TEST(BrimpadRequest, TransactionIdsDifferBetweenProcesses)
{
    std::string dir = testsupport::ScratchDir("txid");
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        std::string out = dir + "\\ids" + std::to_string(i) + ".txt";
        testsupport::PeerProcess child;
        char self[MAX_PATH];
        GetModuleFileNameA(NULL, self, MAX_PATH);
        ASSERT_TRUE(child.Start(self,
                                "--gtest_also_run_disabled_tests "
                                "--gtest_filter=BrimpadRequestChild.* --txid-out=" +
                                    out));
        // The child writes the file while it runs, so it has to finish before the file is opened.
        ASSERT_EQ(0, child.Wait(30000));
        std::string ids;
        std::getline(std::ifstream(out), ids);
        // Without this, a file that was never written would enter the set as an empty text and
        // pass for one distinct result.
        ASSERT_FALSE(ids.empty());
        seen.insert(ids);
    }
    EXPECT_EQ(3u, seen.size());
}
