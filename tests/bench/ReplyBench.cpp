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
#include "PullWeatherDate.h"
#include "PullResWeather.h"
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
// ---- profile (temporary) ----
#include "XmlDomLoader.h"
#include <objsafe.h>
namespace prof {
const IID kIidDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidObjectSafety = {0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
BSTR Wide(const std::string& doc) {
    int n = MultiByteToWideChar(CP_ACP, 0, doc.data(), (int)doc.size(), NULL, 0);
    BSTR text = SysAllocStringLen(NULL, n);
    MultiByteToWideChar(CP_ACP, 0, doc.data(), (int)doc.size(), text, n);
    return text;
}
IXMLDOMDocument* Create() {
    IXMLDOMDocument* dom = NULL;
    CoCreateInstance(kClsidDomDocument, NULL, CLSCTX_INPROC_SERVER, kIidDomDocument, reinterpret_cast<void**>(&dom));
    return dom;
}
void SetB(IXMLDOMDocument2* d2, const WCHAR* n, bool b) {
    VARIANT v; VariantInit(&v); v.vt = VT_BOOL; V_BOOL(&v) = b ? VARIANT_TRUE : VARIANT_FALSE;
    BSTR name = SysAllocString(n); d2->setProperty(name, v); SysFreeString(name);
}
void Configure(IXMLDOMDocument* d, int level) {
    d->put_async(VARIANT_FALSE);
    if (level < 1) return;
    d->put_resolveExternals(VARIANT_FALSE);
    d->put_validateOnParse(VARIANT_FALSE);
    if (level < 2) return;
    IXMLDOMDocument2* d2 = NULL;
    d->QueryInterface(kIidDomDocument2, (void**)&d2);
    if (d2) {
        SetB(d2, L"ProhibitDTD", true);
        SetB(d2, L"ResolveExternals", false);
        if (level >= 3) {
            VARIANT v; VariantInit(&v); v.vt = VT_BSTR; v.bstrVal = SysAllocString(L"XPath");
            BSTR name = SysAllocString(L"SelectionLanguage"); d2->setProperty(name, v); SysFreeString(name);
            VariantClear(&v);
        }
        d2->Release();
    }
    if (level < 4) return;
    IObjectSafety* s = NULL;
    d->QueryInterface(kIidObjectSafety, (void**)&s);
    if (s) {
        DWORD sup = 0, en = 0;
        if (SUCCEEDED(s->GetInterfaceSafetyOptions(kIidDomDocument, &sup, &en)))
            s->SetInterfaceSafetyOptions(kIidDomDocument, sup, sup);
        s->Release();
    }
}
bool LoadLevel(BSTR text, int level, bool doctype) {
    IXMLDOMDocument* d = Create();
    if (!d) return false;
    Configure(d, level);
    VARIANT_BOOL ok = VARIANT_FALSE;
    d->loadXML(text, &ok);
    if (doctype) { IXMLDOMDocumentType* t = NULL; d->get_doctype(&t); if (t) t->Release(); }
    d->Release();
    return ok == VARIANT_TRUE;
}
// count nodes
void Count(IXMLDOMNode* p, int& elems, int& texts, int& attrs) {
    IXMLDOMNode* c = NULL; p->get_firstChild(&c);
    while (c) {
        DOMNodeType t; c->get_nodeType(&t);
        if (t == NODE_ELEMENT) {
            ++elems;
            IXMLDOMNamedNodeMap* m = NULL; c->get_attributes(&m);
            if (m) { long n = 0; m->get_length(&n); attrs += n; m->Release(); }
            Count(c, elems, texts, attrs);
        } else ++texts;
        IXMLDOMNode* n = NULL; c->get_nextSibling(&n); c->Release(); c = n;
    }
}
void Collect(IXMLDOMNode* p, std::vector<IXMLDOMNode*>& els, std::vector<IXMLDOMNode*>& txts) {
    IXMLDOMNode* c = NULL; p->get_firstChild(&c);
    while (c) {
        DOMNodeType t; c->get_nodeType(&t);
        if (t == NODE_ELEMENT) { els.push_back(c); c->AddRef(); Collect(c, els, txts); } else { txts.push_back(c); c->AddRef(); }
        IXMLDOMNode* n = NULL; c->get_nextSibling(&n); c->Release(); c = n;
    }
}
template <class F> double Med(int count, F f) {
    std::vector<double> v;
    for (int r = 0; r < 7; ++r) v.push_back(PerCall(count, f));
    return bench::Median(v);
}
void Leaves(IXMLDOMNode* p, std::vector<IXMLDOMNode*>& out) {
    IXMLDOMNode* c = NULL; p->get_firstChild(&c);
    bool hasElem = false;
    while (c) {
        DOMNodeType t; c->get_nodeType(&t);
        if (t == NODE_ELEMENT) { hasElem = true; Leaves(c, out); }
        IXMLDOMNode* n = NULL; c->get_nextSibling(&n); c->Release(); c = n;
    }
    if (!hasElem) { p->AddRef(); out.push_back(p); }
}
template <class F, class G> void Cmp(const char* what, int cnt, double per, F base, G f) {
    std::vector<double> vb, vf;
    for (int r = 0; r < 9; ++r) { vb.push_back(PerCall(cnt, base)); vf.push_back(PerCall(cnt, f)); }
    double mb = bench::Median(vb), mf = bench::Median(vf);
    printf("  %-44s %8.2f us  (base %8.2f us, diff %+8.2f us, %.3fx)\n", what, 1e6 * mf / per, 1e6 * mb / per, 1e6 * (mf - mb) / per, mf / mb);
}
void Profile(const char* name, const std::string& text, const std::string& doc, CBrimpadParser& parser) {
    BSTR w = Wide(doc);
    int cnt = 20;
    printf("== %s (%u chars)\n", name, (unsigned)doc.size());
    auto bare = [&] { BareLoad(doc); };
    Cmp("create+release", cnt, 1, bare, [&] { IXMLDOMDocument* d = Create(); d->Release(); });
    for (int l = 0; l <= 4; ++l) {
        char buf[64]; sprintf(buf, "load, config level %d", l);
        Cmp(buf, cnt, 1, bare, [&] { LoadLevel(w, l, false); });
    }
    Cmp("load, config 4 + doctype", cnt, 1, bare, [&] { LoadLevel(w, 4, true); });
    Cmp("CXmlDomLoader::Load", cnt, 1, bare, [&] { CComPtr<IXMLDOMDocument> d; CXmlDomLoader::Load(text.c_str(), -1, d); });
    Cmp("CBrimpadParser", cnt, 1, bare, [&] { BrimpadRead(parser, text); });
    Cmp("CCommXmlParser", cnt, 1, bare, [&] { CommRead(doc); });
    Cmp("walk", cnt, 1, bare, [&] { BareLoadAndWalk(doc); });
    IXMLDOMDocument* d = Create(); Configure(d, 4);
    VARIANT_BOOL ok; d->loadXML(w, &ok);
    IXMLDOMElement* root = NULL; d->get_documentElement(&root);
    int e = 0, t = 0, a = 0; Count(root, e, t, a);
    printf("  nodes: %d elements, %d texts, %d attributes\n", e, t, a);
    std::vector<IXMLDOMNode*> leaves; Leaves(root, leaves);
    double n = (double)leaves.size();
    auto none = [&] {};
    Cmp("leaf: get_text", cnt, n, none, [&] { for (auto p : leaves) { BSTR b = NULL; p->get_text(&b); SysFreeString(b); } });
    Cmp("leaf: firstChild,type,get_text,next", cnt, n, none, [&] { for (auto p : leaves) { IXMLDOMNode* c = NULL; p->get_firstChild(&c); if (c) { DOMNodeType x; c->get_nodeType(&x); BSTR b = NULL; c->get_text(&b); SysFreeString(b); IXMLDOMNode* nx = NULL; c->get_nextSibling(&nx); if (nx) nx->Release(); c->Release(); } } });
    Cmp("leaf: firstChild,type,nodeValue,next", cnt, n, none, [&] { for (auto p : leaves) { IXMLDOMNode* c = NULL; p->get_firstChild(&c); if (c) { DOMNodeType x; c->get_nodeType(&x); VARIANT v; VariantInit(&v); c->get_nodeValue(&v); VariantClear(&v); IXMLDOMNode* nx = NULL; c->get_nextSibling(&nx); if (nx) nx->Release(); c->Release(); } } });
    Cmp("leaf: get_baseName", cnt, n, none, [&] { for (auto p : leaves) { BSTR b = NULL; p->get_baseName(&b); SysFreeString(b); } });
    Cmp("leaf: get_childNodes+nextNode", cnt, n, none, [&] { for (auto p : leaves) { IXMLDOMNodeList* l = NULL; p->get_childNodes(&l); if (l) { IXMLDOMNode* c = NULL; l->nextNode(&c); if (c) c->Release(); l->Release(); } } });
    Cmp("leaf: get_attributes", cnt, n, none, [&] { for (auto p : leaves) { IXMLDOMNamedNodeMap* m = NULL; p->get_attributes(&m); if (m) m->Release(); } });
    Cmp("leaf: get_attributes+length", cnt, n, none, [&] { for (auto p : leaves) { IXMLDOMNamedNodeMap* m = NULL; p->get_attributes(&m); if (m) { long l; m->get_length(&l); m->Release(); } } });
    Cmp("leaf: text+WideToAnsi", cnt, n, none, [&] { for (auto p : leaves) { BSTR b = NULL; p->get_text(&b); CString s = WideToAnsi(b, (int)SysStringLen(b)); SysFreeString(b); } });
    Cmp("held doc: WalkNodes", cnt, 1, none, [&] { WalkNodes(root); });
    Cmp("held doc: ParseDocument", cnt, 1, none, [&] { delete parser.ParseDocument(root); });
    {
        // the reader's own document (weather: CDATA markers dropped)
        std::string plain = doc;
        if (plain.find("PULL_RES_WEATHER") != std::string::npos) {
            for (size_t k; (k = plain.find("<![CDATA[")) != std::string::npos;) plain.erase(k, 9);
            for (size_t k; (k = plain.find("]]>")) != std::string::npos;) plain.erase(k, 3);
        }
        CComPtr<IXMLDOMDocument> d2;
        CXmlDomLoader::Load(plain.c_str(), -1, d2);
        CComPtr<IXMLDOMElement> root2;
        d2->get_documentElement(root2.Out());
        Cmp("held plain doc: WalkNodes", cnt, 1, none, [&] { WalkNodes(root2.Get()); });
        Cmp("held plain doc: ParseDocument", cnt, 1, none, [&] { delete parser.ParseDocument(root2.Get()); });
        CBrimpadNodeList dates;
        CBrimpadNode(root2.Get()).SelectAll(L"/Brimpad/Body/BpadBody/Pack/Channel/Iod/Content/date", dates);
        std::vector<CBrimpadNode> dv;
        for (long i = 0; i < dates.Count(); ++i) dv.push_back(dates.Item(i));
        if (!dv.empty()) {
            Cmp("dates: CPullWeatherDate::Read", cnt, 1, none, [&] { for (auto& dn : dv) { CPullWeatherDate x; x.Read(dn); } });
            for (int mode = 0; mode < 4; ++mode) {
                auto raw = [&] {
                    for (auto& dn : dv) {
                        IXMLDOMNode* c = NULL; dn.Get()->get_firstChild(&c);
                        while (c) {
                            IXMLDOMNode* v = NULL; c->get_firstChild(&v);
                            int k = 0;
                            while (v) {
                                DOMNodeType t; v->get_nodeType(&t);
                                BSTR nm = NULL; v->get_baseName(&nm);
                                bool isText = nm && (nm[0] == L'd' || nm[0] == L'l' || nm[0] == L't');
                                SysFreeString(nm);
                                BSTR b = NULL;
                                if (mode == 0 || mode == 3) v->get_text(&b);
                                else {
                                    IXMLDOMNode* tn = NULL; v->get_firstChild(&tn);
                                    if (tn) {
                                        DOMNodeType tt; tn->get_nodeType(&tt);
                                        if (mode == 1) tn->get_text(&b);
                                        else { VARIANT var; VariantInit(&var); tn->get_nodeValue(&var); b = var.bstrVal; }
                                        IXMLDOMNode* nx = NULL; tn->get_nextSibling(&nx); if (nx) nx->Release();
                                        tn->Release();
                                    }
                                }
                                if (mode != 3) {
                                    if (isText) { CString str = WideToAnsi(b, (int)SysStringLen(b)); } else { k += (int)wcstol(b ? b : L"", NULL, 10); }
                                }
                                SysFreeString(b);
                                IXMLDOMNode* n = NULL; v->get_nextSibling(&n); v->Release(); v = n;
                            }
                            IXMLDOMNode* n = NULL; c->get_nextSibling(&n); c->Release(); c = n;
                        }
                    }
                };
                static const char* names[] = {"dates: raw, element get_text", "dates: raw, text node get_text", "dates: raw, text node nodeValue", "dates: raw, element get_text, no conversion"};
                Cmp(names[mode], cnt, 1, none, raw);
            }
            Cmp("dates: CBrimpadNode firstChild/next + NameIs", cnt, 1, none, [&] { for (auto& dn : dv) { for (CBrimpadNode c = dn.FirstChild(); !c.IsNull(); c = c.NextSibling()) { for (CBrimpadNode v = c.FirstChild(); !v.IsNull(); v = v.NextSibling()) { v.NameIs(L"code"); } } } });
            Cmp("dates: CBrimpadNode Children/Item + NameIs", cnt, 1, none, [&] { for (auto& dn : dv) { for (CBrimpadNode c = dn.FirstChild(); !c.IsNull(); c = c.NextSibling()) { CBrimpadNodeList l; c.Children(l); for (long i = 0; i < l.Count(); ++i) { CBrimpadNode v = l.Item(i); v.NameIs(L"code"); } } } });
        }
        {
            CBrimpadNode body = CBrimpadNode(root2.Get()).SelectSingle(L"/Brimpad/Body");
            CBrimpadNode bbody = CBrimpadNode(root2.Get()).SelectSingle(L"/Brimpad/Body/BpadBody");
            Cmp("held plain: SelectAll dates", cnt, 1, none, [&] { CBrimpadNodeList l; bbody.SelectAll(L"/Brimpad/Body/BpadBody/Pack/Channel/Iod/Content/date", l); });
            Cmp("held plain: weather ParseBody", cnt, 1, none, [&] { CPullResWeather w(1); w.ParseBody(bbody.Get()); });
            Cmp("held plain: weather ParseBodyParts", cnt, 1, none, [&] { CPullResWeather w(1); w.ParseBodyParts(body.Get()); });
        }
        {
            CBrimpadNode iod = CBrimpadNode(root2.Get()).SelectSingle(L"/Brimpad/Body/BpadBody/Pack/Channel/Iod");
            if (!iod.IsNull()) {
                static const wchar_t* names[] = {L"id", L"code", L"startNo", L"endNo", L"totalCnt"};
                Cmp("iod: 5 x CBrimpadNode::Attribute", cnt, 5, none, [&] { for (auto nm : names) { CString v; iod.Attribute(nm, v); } });
                Cmp("iod: 5 x QI element + getAttribute", cnt, 5, none, [&] { for (auto nm : names) { IXMLDOMElement* el = NULL; iod.Get()->QueryInterface(IID_IXMLDOMElement, (void**)&el); if (el) { BSTR b = SysAllocString(nm); VARIANT v; VariantInit(&v); el->getAttribute(b, &v); VariantClear(&v); SysFreeString(b); el->Release(); } } });
                Cmp("iod: one map, 5 x getNamedItem + text", cnt, 5, none, [&] { IXMLDOMNamedNodeMap* m = NULL; iod.Get()->get_attributes(&m); for (auto nm : names) { BSTR b = SysAllocString(nm); IXMLDOMNode* a = NULL; m->getNamedItem(b, &a); if (a) { BSTR t = NULL; a->get_text(&t); SysFreeString(t); a->Release(); } SysFreeString(b); } m->Release(); });
                Cmp("iod: one map, walk items, name+nodeValue", cnt, 5, none, [&] { IXMLDOMNamedNodeMap* m = NULL; iod.Get()->get_attributes(&m); IXMLDOMNode* a = NULL; while (m->nextNode(&a) == S_OK && a) { BSTR t = NULL; a->get_nodeName(&t); SysFreeString(t); VARIANT v; VariantInit(&v); a->get_nodeValue(&v); VariantClear(&v); a->Release(); a = NULL; } m->Release(); });
            }
        }
        Cmp("ParseReply(text) vs LoadReply(plain)", cnt, 1, [&] { delete parser.LoadReply(plain.c_str()); }, [&] { delete parser.ParseReply(text.c_str(), FALSE); });
        Cmp("LoadReply(plain) vs Loader(plain)", cnt, 1, [&] { CComPtr<IXMLDOMDocument> d3; CXmlDomLoader::Load(plain.c_str(), -1, d3); }, [&] { delete parser.LoadReply(plain.c_str()); });
        Cmp("load plain (CXmlDomLoader)", cnt, 1, bare, [&] { CComPtr<IXMLDOMDocument> d3; CXmlDomLoader::Load(plain.c_str(), -1, d3); });
    }
    for (auto p : leaves) p->Release();
    root->Release(); d->Release();
    SysFreeString(w);
}
}  // namespace prof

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
    if (getenv("REPLY_PROFILE")) {
        for (Reply& r : replies) { r.doc = Document(r.text); prof::Profile(r.name, r.text, r.doc, parser); }
        return 0;
    }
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
