// Reading the portal's replies: CBrimpadParser and CCommXmlParser against a
// bare DOM loadXML of the same document with its encoding declaration cut,
// as both readers hand it over. The replies are captured once from the
// stand-in portal on loopback (login, usage, content list, weather); then
// rounds alternate the three readers on each reply, and each figure is the
// median of its rounds. A second floor, the bare load and one walk of
// every node, shows what the DOM's calls themselves cost.
//
//   bench_replies.exe [rounds] [port]        (defaults: 9 rounds, port 8093)
#include "BenchReport.h"

#include "BrimpadParser.h"
#include "CommXmlParser.h"
#include "TestSupport.h"

#include <msxml2.h>
#include <wininet.h>

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The DOM the readers use (Msxml2.DOMDocument).
const CLSID kClsidDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

const char kObjName[] = "/widget/xmlhandler/PullMainFlow-Start";
const char kHeader[] = "Content-Type:text/xml\r\nUser-Agent:BRIM-WIDGET\r\n\r\n";

std::string Request(const char* msgType, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><Brimpad><Header><TransactionID Version=\"1.0\">7"
           "</TransactionID><MsgType>" +
           std::string(msgType) +
           "</MsgType></Header><Body><BpadHeader><Id>bench</Id><Ip>127.0.0.1</Ip><TerminalType>02"
           "</TerminalType><ConnectionType>02</ConnectionType><Version>1.0</Version><MacAddress>127.0.0.1"
           "</MacAddress><AppId>PCGlidebar</AppId><WidgetId>0000</WidgetId></BpadHeader>" +
           body + "</Body></Brimpad>";
}

std::string Exchange(int port, const std::string& body)
{
    std::string reply;
    HINTERNET session = InternetOpenA("BRIM-WIDGET", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0);
    HINTERNET conn =
        session ? InternetConnectA(session, "127.0.0.1", (INTERNET_PORT)port, NULL, NULL, INTERNET_SERVICE_HTTP, 0, 0)
                : NULL;
    HINTERNET req = conn ? HttpOpenRequestA(conn, "POST", kObjName, "HTTP/1.1", NULL, NULL,
                                            INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD, 0)
                         : NULL;
    if (req && HttpSendRequestA(req, kHeader, (DWORD)strlen(kHeader), (LPVOID)body.data(), (DWORD)body.size())) {
        char buf[4096];
        DWORD got = 0;
        while (InternetReadFile(req, buf, sizeof(buf), &got) && got > 0) reply.append(buf, got);
    }
    if (req) InternetCloseHandle(req);
    if (conn) InternetCloseHandle(conn);
    if (session) InternetCloseHandle(session);
    return reply;
}

// The document alone, from its declaration to its end tag, with the
// declared encoding cut.
std::string Document(const std::string& reply)
{
    size_t start = reply.find("<?xml");
    size_t end = reply.rfind("</Brimpad>");
    if (start == std::string::npos || end == std::string::npos) return std::string();
    std::string doc = reply.substr(start, end + 10 - start);
    size_t declEnd = doc.find("?>");
    size_t enc = doc.find(" encoding=");
    if (enc != std::string::npos && enc < declEnd) {
        size_t quote = doc.find_first_of("\"'", enc + 10);
        size_t close = quote == std::string::npos ? std::string::npos : doc.find(doc[quote], quote + 1);
        if (close != std::string::npos && close < declEnd) doc.erase(enc, close + 1 - enc);
    }
    return doc;
}

// The bare load of a document; walk, when given, then visits its root.
bool BareLoadThen(const std::string& doc, void (*walk)(IXMLDOMNode*))
{
    int n = MultiByteToWideChar(CP_ACP, 0, doc.data(), (int)doc.size(), NULL, 0);
    BSTR text = SysAllocStringLen(NULL, n);
    MultiByteToWideChar(CP_ACP, 0, doc.data(), (int)doc.size(), text, n);
    IXMLDOMDocument* dom = NULL;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (SUCCEEDED(CoCreateInstance(kClsidDomDocument, NULL, CLSCTX_INPROC_SERVER, kIidDomDocument,
                                   reinterpret_cast<void**>(&dom)))) {
        dom->put_async(VARIANT_FALSE);
        dom->loadXML(text, &loaded);
        IXMLDOMElement* root = NULL;
        if (walk && loaded == VARIANT_TRUE && SUCCEEDED(dom->get_documentElement(&root)) && root) {
            walk(root);
            root->Release();
        }
        dom->Release();
    }
    SysFreeString(text);
    return loaded == VARIANT_TRUE;
}

bool BareLoad(const std::string& doc) { return BareLoadThen(doc, NULL); }

// What any reader that looks at the whole reply through the DOM pays at
// least: the bare load, then one walk of every node that asks each node's
// kind, each element's name and each text's text, one call each.
void WalkNodes(IXMLDOMNode* pNode)
{
    IXMLDOMNode* child = NULL;
    pNode->get_firstChild(&child);
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        BSTR text = NULL;
        if (type == NODE_ELEMENT) {
            child->get_baseName(&text);
            WalkNodes(child);
        } else {
            child->get_text(&text);
        }
        SysFreeString(text);
        IXMLDOMNode* next = NULL;
        child->get_nextSibling(&next);
        child->Release();
        child = next;
    }
}

bool BareLoadAndWalk(const std::string& doc) { return BareLoadThen(doc, WalkNodes); }

bool BrimpadRead(CBrimpadParser& parser, const std::string& reply)
{
    CBrimpadResponse* r = parser.ParseReply(reply.c_str(), FALSE);
    bool ok = r != NULL;
    delete r;
    return ok;
}

bool CommRead(const std::string& doc)
{
    CCommXmlParser parser;
    CString text(doc.c_str());
    return parser.Parse(text) == 1;
}

// Seconds per reading, over enough readings to last about 50 ms.
template <class F>
double PerCall(int count, F read)
{
    double start = bench::Now();
    for (int i = 0; i < count; ++i) read();
    return (bench::Now() - start) / count;
}

struct Reply {
    const char* name;
    std::string text;  // as it came over the wire
    std::string doc;   // the document, encoding cut
    int count;
    std::vector<double> brimpad, comm, bare, walk;
};

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 9;
    int port = argc > 2 ? atoi(argv[2]) : 8093;
    if (rounds <= 0) rounds = 9;

    testsupport::PeerProcess portal;
    if (!portal.Start("NavrelPortal.exe", "--port " + std::to_string(port)) ||
        !testsupport::PumpUntil([] { return FindWindowA("NavrelPortal", NULL) != NULL; }, 15000)) {
        fprintf(stderr, "the stand-in portal did not come up\n");
        return 1;
    }
    std::vector<Reply> replies = {
        {"login",
         Exchange(port, Request("PULL_REQ_LOGIN", "<BpadBody><Password>x</Password></BpadBody>")),
         "",
         0,
         {},
         {},
         {},
         {}},
        {"usage",
         Exchange(port, Request("PULL_REQ_XCM", "<BpadBody><UsageDate>200611</UsageDate></BpadBody>")),
         "",
         0,
         {},
         {},
         {},
         {}},
        {"list",
         Exchange(port, Request("PULL_REQ_NEW_LIST_CONTENT",
                                "<BpadBody><Pack id=\"10001\"><Channel code=\"01\">"
                                "<Iod id=\"20001\" code=\"30001\"/></Channel></Pack>"
                                "</BpadBody>")),
         "",
         0,
         {},
         {},
         {},
         {}},
        {"weather",
         Exchange(port, Request("PULL_REQ_WEATHER",
                                "<BpadBody><RegionCode>1</RegionCode>"
                                "<DateCount>4</DateCount></BpadBody>")),
         "",
         0,
         {},
         {},
         {},
         {}},
    };
    portal.Stop();

    CBrimpadParser parser;  // it holds COM on this thread for the run
    for (Reply& r : replies) {
        r.doc = Document(r.text);
        if (r.doc.empty() || !BareLoad(r.doc) || !BrimpadRead(parser, r.text) || !CommRead(r.doc)) {
            fprintf(stderr, "the %s reply (%u bytes) cannot be read\n", r.name, (unsigned)r.text.size());
            return 1;
        }
        // Enough readings a round to last about 50 ms with the bare load.
        double once = PerCall(5, [&] { BareLoad(r.doc); });
        r.count = once > 0 ? (int)(0.05 / once) + 1 : 100;
        printf("%s reply: %u bytes, %d readings a round\n", r.name, (unsigned)r.text.size(), r.count);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Reply& r : replies) {
            r.bare.push_back(PerCall(r.count, [&] { BareLoad(r.doc); }));
            r.brimpad.push_back(PerCall(r.count, [&] { BrimpadRead(parser, r.text); }));
            r.comm.push_back(PerCall(r.count, [&] { CommRead(r.doc); }));
            r.walk.push_back(PerCall(r.count, [&] { BareLoadAndWalk(r.doc); }));
        }
    }
    for (Reply& r : replies) {
        std::string a = std::string("CBrimpadParser, ") + r.name + " reply";
        std::string b = std::string("CCommXmlParser, ") + r.name + " reply";
        bench::Row(a.c_str(), bench::Median(r.brimpad) * 1e3, bench::Median(r.bare) * 1e3, "ms", "ratio<=1.2");
        bench::Row(b.c_str(), bench::Median(r.comm) * 1e3, bench::Median(r.bare) * 1e3, "ms", "ratio<=1.2");
    }
    // Under Wine every DOM call costs a wrapper object or a string, so a
    // reader of every node pays for the walk on top of the load; these rows
    // measure that walk, and each reader against it.
    for (Reply& r : replies) {
        std::string w = std::string("loadXML + one walk of every node, ") + r.name + " reply (floor: loadXML)";
        bench::Row(w.c_str(), bench::Median(r.walk) * 1e3, bench::Median(r.bare) * 1e3, "ms", "-");
    }
    for (Reply& r : replies) {
        std::string a = std::string("CBrimpadParser, ") + r.name + " reply (floor: loadXML + walk)";
        std::string b = std::string("CCommXmlParser, ") + r.name + " reply (floor: loadXML + walk)";
        bench::Row(a.c_str(), bench::Median(r.brimpad) * 1e3, bench::Median(r.walk) * 1e3, "ms", "ratio<=1.2");
        bench::Row(b.c_str(), bench::Median(r.comm) * 1e3, bench::Median(r.walk) * 1e3, "ms", "ratio<=1.2");
    }
    return 0;
}
