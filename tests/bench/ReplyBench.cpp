// Reading the portal's replies: CBrimpadParser and CCommXmlParser against a
// bare DOM loadXML of the same document with its encoding declaration cut,
// as both readers hand it over. The replies are captured once from the
// stand-in portal on loopback (login, usage, content list, weather); then
// rounds alternate the three readers on each reply, and each figure is the
// median of its rounds. A second floor, the bare load and one walk of
// every node, shows what the DOM's calls themselves cost.
//
//   bench_replies.exe [rounds] [port]        (defaults: 15 rounds, port 8093)
#include "BenchReport.h"

#include "BrimpadParser.h"
#include "CommXmlParser.h"
#include "XmlDomLoader.h"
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

// A reply loaded once, as the reader loads it (the weather reply without its
// CDATA markers), for timing the reading alone against one walk of it.
struct LoadedReply {
    CComPtr<IXMLDOMDocument> doc;
    CComPtr<IXMLDOMElement> root;
    CBrimpadNode header, body;

    bool Load(const std::string& docText)
    {
        std::string text = docText;
        if (text.find("<MsgType>PULL_RES_WEATHER</MsgType>") != std::string::npos) {
            for (const char* marker : {"<![CDATA[", "]]>"}) {
                for (size_t at; (at = text.find(marker)) != std::string::npos;) text.erase(at, strlen(marker));
            }
        }
        if (!CXmlDomLoader::Load(text.c_str(), (int)text.size(), doc)) return false;
        if (FAILED(doc->get_documentElement(root.Out())) || root.IsNull()) return false;
        header = CBrimpadNode(root.Get()).SelectSingle(L"/Brimpad/Header");
        body = CBrimpadNode(root.Get()).SelectSingle(L"/Brimpad/Body");
        return !header.IsNull() && !body.IsNull();
    }
};

// What the reader does after the load, for a reply whose Header and Body
// are known: the header, the type's object, its body.
void ReadLoaded(CBrimpadParser& parser, const LoadedReply& loaded)
{
    CBrimpadResponse* r = parser.ParseHeader(loaded.header.Get());
    parser.DispatchBody(loaded.body.Get(), r);
    delete r;
}

void CreateDocumentOnly()
{
    IXMLDOMDocument* dom = NULL;
    if (SUCCEEDED(CoCreateInstance(kClsidDomDocument, NULL, CLSCTX_INPROC_SERVER, kIidDomDocument,
                                   reinterpret_cast<void**>(&dom)))) {
        dom->Release();
    }
}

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
    const char* name = "";
    std::string text;  // as it came over the wire
    std::string doc;   // the document, encoding cut
    int count = 0;
    std::vector<double> brimpad, comm, bare, walk;
    std::vector<double> create, readLoaded, walkLoaded;  // info rows
    LoadedReply loaded;
};

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 15;
    int port = argc > 2 ? atoi(argv[2]) : 8093;
    if (rounds <= 0) rounds = 15;

    testsupport::PeerProcess portal;
    if (!portal.Start("NavrelPortal.exe", "--port " + std::to_string(port)) ||
        !testsupport::PumpUntil([] { return FindWindowA("NavrelPortal", NULL) != NULL; }, 15000)) {
        fprintf(stderr, "the stand-in portal did not come up\n");
        return 1;
    }
    const struct {
        const char* name;
        const char* msgType;
        const char* body;
    } requests[] = {
        {"login", "PULL_REQ_LOGIN", "<BpadBody><Password>x</Password></BpadBody>"},
        {"usage", "PULL_REQ_XCM", "<BpadBody><UsageDate>200611</UsageDate></BpadBody>"},
        {"list", "PULL_REQ_NEW_LIST_CONTENT",
         "<BpadBody><Pack id=\"10001\"><Channel code=\"01\"><Iod id=\"20001\" code=\"30001\"/></Channel></Pack>"
         "</BpadBody>"},
        {"weather", "PULL_REQ_WEATHER", "<BpadBody><RegionCode>1</RegionCode><DateCount>4</DateCount></BpadBody>"},
    };
    // It holds COM on this thread for the run, so it goes after every
    // document the replies keep.
    CBrimpadParser parser;
    std::vector<Reply> replies(sizeof(requests) / sizeof(requests[0]));
    for (size_t i = 0; i < replies.size(); ++i) {
        replies[i].name = requests[i].name;
        replies[i].text = Exchange(port, Request(requests[i].msgType, requests[i].body));
    }
    portal.Stop();

    for (Reply& r : replies) {
        r.doc = Document(r.text);
        if (r.doc.empty() || !BareLoad(r.doc) || !BrimpadRead(parser, r.text) || !CommRead(r.doc)) {
            fprintf(stderr, "the %s reply (%u bytes) cannot be read\n", r.name, (unsigned)r.text.size());
            return 1;
        }
        // Enough readings a round to last about 50 ms with the bare load.
        double once = PerCall(5, [&] { BareLoad(r.doc); });
        r.count = once > 0 ? (int)(0.05 / once) + 1 : 100;
        if (!r.loaded.Load(r.doc)) {
            fprintf(stderr, "the %s reply cannot be loaded for the reading alone\n", r.name);
            return 1;
        }
        printf("%s reply: %u bytes, %d readings a round\n", r.name, (unsigned)r.text.size(), r.count);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Reply& r : replies) {
            r.bare.push_back(PerCall(r.count, [&] { BareLoad(r.doc); }));
            r.brimpad.push_back(PerCall(r.count, [&] { BrimpadRead(parser, r.text); }));
            r.comm.push_back(PerCall(r.count, [&] { CommRead(r.doc); }));
            r.walk.push_back(PerCall(r.count, [&] { BareLoadAndWalk(r.doc); }));
            r.create.push_back(PerCall(r.count, [&] { CreateDocumentOnly(); }));
            r.readLoaded.push_back(PerCall(r.count * 4, [&] { ReadLoaded(parser, r.loaded); }));
            r.walkLoaded.push_back(PerCall(r.count * 4, [&] { WalkNodes(r.loaded.root.Get()); }));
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
    // Where the rest goes: creating the document is part of every load,
    // the floor's too; and the reading alone, on a reply already loaded,
    // against one walk of that reply.
    for (Reply& r : replies) {
        std::string c = std::string("creating the DOM document alone, ") + r.name + " reply (floor: loadXML)";
        bench::Row(c.c_str(), bench::Median(r.create) * 1e3, bench::Median(r.bare) * 1e3, "ms", "-");
    }
    for (Reply& r : replies) {
        std::string w = std::string("CBrimpadParser reading a loaded ") + r.name + " reply (floor: one walk of it)";
        bench::Row(w.c_str(), bench::Median(r.readLoaded) * 1e6, bench::Median(r.walkLoaded) * 1e6, "us", "-");
    }
    for (Reply& r : replies) {
        std::string a = std::string("CBrimpadParser, ") + r.name + " reply (floor: loadXML + walk)";
        std::string b = std::string("CCommXmlParser, ") + r.name + " reply (floor: loadXML + walk)";
        bench::Row(a.c_str(), bench::Median(r.brimpad) * 1e3, bench::Median(r.walk) * 1e3, "ms", "ratio<=1.2");
        bench::Row(b.c_str(), bench::Median(r.comm) * 1e3, bench::Median(r.walk) * 1e3, "ms", "ratio<=1.2");
    }
    return 0;
}
