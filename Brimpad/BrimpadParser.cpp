#include "BrimpadParser.h"
#include "BrimpadReplies.h"

#include <new>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

template <class T>
CBrimpadResponse* Make(int nTransactionID)
{
    return new (std::nothrow) T(nTransactionID);
}

struct FactoryEntry {
    LPCWSTR pwszMsgType;
    CBrimpadResponse* (*pfnCreate)(int);
};

const FactoryEntry kFactory[] = {
    {L"PULL_RES_AUTH_URL", Make<CPullResAuthUrl>},
    {L"PULL_RES_ADULT_AUTH", Make<CPullResAdultAuth>},
    {L"PULL_RES_SET_CERTIFICATE", Make<CPullResSetCertificate>},
    {L"PULL_RES_ADULT_PASSWORD", Make<CPullResAdultPassword>},
    {L"PULL_RES_INFO_TARVOUSER", Make<CPullResInfoTarvoUser>},
    {L"PULL_RES_SET_PACK", Make<CPullResSetPack>},
    {L"PULL_RES_WIDGET_LIST", Make<CPullResWidgetList>},
    {L"PULL_RES_MAIN_PACK", Make<CPullResMainPack>},
    {L"PULL_RES_LIST_SUBIOD", Make<CPullResListSubIod>},
    {L"PULL_RES_LIST_SEARCH_CONTENT", Make<CPullResListSearchContent>},
    {L"PULL_RES_LIST_PACK", Make<CPullResListPack>},
    {L"PULL_RES_NEW_LIST_IOD", Make<CPullResNewListIod>},
    {L"PULL_RES_LIST_GAME_CONTENT", Make<CPullResListGameContent>},
    {L"PULL_RES_NEW_LIST_CONTENT", Make<CPullResNewListContent>},
    {L"PULL_RES_IDLE_CONTENT", Make<CPullResIdleContent>},
    {L"PULL_RES_DETAIL_GAME_CONTENT", Make<CPullResDetailGameContent>},
    {L"PULL_RES_NEW_DETAIL_CONTENT", Make<CPullResNewDetailContent>},
    {L"PULL_RES_DETAIL_SEARCH_CONTENT", Make<CPullResDetailSearchContent>},
    {L"PULL_RES_LAUNCHER", Make<CPullResLauncher>},
    {L"PULL_RES_KINHALL_LOGIN", Make<CPullResKinhallLogin>},
    {L"PULL_RES_KINHALL_INIT", Make<CPullResKinhallInit>},
    {L"PULL_RES_KINHALL_FRIENDS", Make<CPullResKinhallFriends>},
    {L"PULL_RES_KINHALL_CLUB", Make<CPullResKinhallClub>},
    {L"PULL_RES_WEATHER", Make<CPullResWeather>},
    {L"PULL_RES_XCM", Make<CPullResXcm>},
    {L"PULL_RES_NOTICE", Make<CPullResNotice>},
    {L"PULL_RES_LOGIN", Make<CPullResLogin>},
};

const char kCdataOpen[] = "<![CDATA[";
const char kCdataClose[] = "]]>";

bool Contains(const CString& text, LPCSTR pszNeedle)
{
    LPCSTR p = text;
    return FindBytesIn(p, p + text.GetLength(), pszNeedle) != nullptr;
}

// Whether the header plainly names the weather reply. A header that names it
// some other way (a CDATA section, a character reference) is found by the
// reading itself.
bool NamesWeather(const CString& text)
{
    return Contains(text, "<MsgType>PULL_RES_WEATHER</MsgType>");
}

// Removes every occurrence of the marker in place, in one pass, as a
// replacement by nothing would (what the removal joins is not looked at
// again).
void DropAll(CString& text, LPCSTR pszMarker)
{
    const int nLen = text.GetLength();
    const int nMarker = (int)strlen(pszMarker);
    LPCSTR pszFirst = FindBytesIn(text, (LPCSTR)text + nLen, pszMarker);
    if (!pszFirst) return;
    LPSTR p = text.GetBuffer(nLen);
    int nOut = (int)(pszFirst - (LPCSTR)text);
    for (int i = nOut; i < nLen;) {
        if (p[i] == pszMarker[0] && i + nMarker <= nLen && memcmp(p + i, pszMarker, (size_t)nMarker) == 0) {
            i += nMarker;
            continue;
        }
        p[nOut++] = p[i++];
    }
    text.ReleaseBuffer(nOut);
}

// All opening markers first, then all closing ones, as two replacements
// would.
void DropCdataMarkers(CString& text)
{
    DropAll(text, kCdataOpen);
    DropAll(text, kCdataClose);
}

// The reply as delivered may carry the HTTP head and trailing lines; keep the
// document between the first blank line and the end tag when both frame it.
CString CutDocument(LPCSTR pszReply)
{
    static const char kEndTag[] = "</Brimpad>";
    LPCSTR pEnd = pszReply + strlen(pszReply);
    LPCSTR pBlank = FindBytesIn(pszReply, pEnd, "\r\n\r\n");
    LPCSTR pTag = FindBytesIn(pszReply, pEnd, kEndTag);
    if (!pBlank || !pTag) return CString(pszReply);
    LPCSTR pAfterEnd = pTag + strlen(kEndTag);
    if (!FindBytesIn(pAfterEnd, pEnd, "\r\n\r\n")) return CString(pszReply);
    LPCSTR pStart = pBlank + 4;
    // A blank line that only follows the end tag frames nothing.
    if (pStart > pTag) return CString(pszReply);
    return CString(pStart, (int)(pAfterEnd - pStart));
}

}  // namespace

CBrimpadParser::CBrimpadParser() : m_apartment(COINIT_APARTMENTTHREADED)
{
}

CBrimpadParser::~CBrimpadParser()
{
}

void CBrimpadParser::ShowText(const CString& text)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    LPSTR name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    LPSTR dot = strrchr(name, '.');
    if (dot) *dot = '\0';
    MessageBoxA(nullptr, text, name, MB_OK);
}

// The weather reply is read from the text without its CDATA markers, so a
// CDATA section that held markup contributes that markup as elements. When
// the header says so plainly, the markers go before the one reading; only a
// header that hides its type needs a second one.
CBrimpadResponse* CBrimpadParser::ParseReply(LPCSTR pszReply, BOOL bShowText)
{
    if (!pszReply) return nullptr;
    CString text = CutDocument(pszReply);
    if (bShowText) ShowText(text);

    const BOOL bMarkers = Contains(text, kCdataOpen) || Contains(text, kCdataClose);
    if (bMarkers && NamesWeather(text)) {
        DropCdataMarkers(text);
        if (bShowText) ShowText(text);
        CBrimpadResponse* pResponse = LoadReply(text);
        if (!pResponse || pResponse->m_nKind == PULL_KIND_WEATHER) return pResponse;
        // Not the weather after all: the text as it came is what counts.
        delete pResponse;
        return LoadReply(CutDocument(pszReply));
    }

    CBrimpadResponse* pResponse = LoadReply(text);
    if (pResponse && pResponse->m_nKind == PULL_KIND_WEATHER && bMarkers) {
        delete pResponse;
        DropCdataMarkers(text);
        if (bShowText) ShowText(text);
        pResponse = LoadReply(text);
    }
    return pResponse;
}

namespace {

// The elements below the document element with either tag name, found in
// one walk (what getElementsByTagName finds, without its search per name).
struct CTagCount {
    LPCWSTR pwszName;
    LPCSTR pszStartTag;
    int nCount;
    CBrimpadNode first;
};

// Counts the node under every tag whose name it has, keeping the first.
void CountNode(const CBrimpadNode& node, CTagCount* tags, int nTags)
{
    if (!node.IsElement()) return;
    CBstr name;
    if (FAILED(node.Get()->get_nodeName(name.Out())) || !name.Get()) return;
    for (int i = 0; i < nTags; ++i) {
        if (wcscmp(name.Get(), tags[i].pwszName) != 0) continue;
        if (tags[i].nCount++ == 0) tags[i].first = node;
    }
}

void CountDescendants(IXMLDOMNode* pRoot, CTagCount* tags, int nTags)
{
    int nDepth = 1;
    CBrimpadNode node = CBrimpadNode(pRoot).FirstChild();
    while (!node.IsNull()) {
        CountNode(node, tags, nTags);
        CBrimpadNode child = node.FirstChild();
        if (!child.IsNull()) {
            node = child;
            ++nDepth;
            continue;
        }
        // The next node in document order: a sibling, or the sibling of the
        // nearest ancestor that has one, never climbing past the root.
        for (;;) {
            CBrimpadNode next = node.NextSibling();
            if (!next.IsNull()) {
                node = next;
                break;
            }
            if (--nDepth == 0) return;
            node = node.Parent();
            if (node.IsNull()) return;
        }
    }
}

// Start tags of that name in the text: "<Name" and then a blank, '>' or
// '/'. Every element of the document has its start tag in the text (no
// document type is read, so no entity makes markup), and '<' is never part
// of a double-byte character; so this bounds the elements of that name from
// above. Tags inside comments, CDATA sections or values count too.
int CountStartTags(LPCSTR pszText, LPCSTR pEnd, LPCSTR pszTag)
{
    const size_t nLen = strlen(pszTag);
    int nCount = 0;
    for (LPCSTR p = FindBytesIn(pszText, pEnd, pszTag); p; p = FindBytesIn(p + nLen, pEnd, pszTag)) {
        const char c = p[nLen];
        if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n') ++nCount;
    }
    return nCount;
}

// Counts the tags as CountDescendants would, where the text allows without
// walking the whole tree: a name the text never shows as a start tag has no
// element, and a name it shows once has exactly the one element found among
// the document element's children. Anything else takes the walk.
void CountFromText(LPCSTR pszText, int nLength, IXMLDOMNode* pRoot, CTagCount* tags, int nTags)
{
    LPCSTR pEnd = pszText + nLength;
    bool bKnown = true;
    bool bLook = false;
    int bounds[2] = {};
    for (int i = 0; i < nTags && i < 2; ++i) {
        bounds[i] = CountStartTags(pszText, pEnd, tags[i].pszStartTag);
        if (bounds[i] > 1) bKnown = false;
        if (bounds[i] == 1) bLook = true;
    }
    if (bKnown && bLook) {
        for (CBrimpadNode node = CBrimpadNode(pRoot).FirstChild(); !node.IsNull(); node = node.NextSibling()) {
            CountNode(node, tags, nTags);
        }
        for (int i = 0; i < nTags; ++i) {
            if (bounds[i] != tags[i].nCount) bKnown = false;
        }
    }
    if (bKnown) return;
    for (int i = 0; i < nTags; ++i) {
        tags[i].nCount = 0;
        tags[i].first = CBrimpadNode();
    }
    CountDescendants(pRoot, tags, nTags);
}

}  // namespace

CBrimpadResponse* CBrimpadParser::LoadReply(LPCSTR pszText)
{
    CComPtr<IXMLDOMDocument> doc;
    if (!pszText) return nullptr;
    const int nLength = (int)strlen(pszText);
    if (!CXmlDomLoader::Load(pszText, nLength, doc)) return nullptr;
    CComPtr<IXMLDOMElement> root;
    if (FAILED(doc->get_documentElement(root.Out())) || root.IsNull()) return nullptr;
    return ParseDocument(root.Get(), pszText, nLength);
}

CBrimpadResponse* CBrimpadParser::ParseDocument(IXMLDOMElement* pRoot)
{
    return ParseDocument(pRoot, nullptr, 0);
}

CBrimpadResponse* CBrimpadParser::ParseDocument(IXMLDOMElement* pRoot, LPCSTR pszText, int nLength)
{
    if (!pRoot) return nullptr;
    CTagCount tags[] = {{L"Header", "<Header", 0, CBrimpadNode()}, {L"Body", "<Body", 0, CBrimpadNode()}};
    if (pszText) {
        CountFromText(pszText, nLength, pRoot, tags, 2);
    } else {
        CountDescendants(pRoot, tags, 2);
    }
    if (tags[0].nCount != 1) return nullptr;

    CBrimpadResponse* pResponse = ParseHeader(tags[0].first.Get());
    if (!pResponse) return nullptr;
    if (tags[1].nCount != 1) return pResponse;

    DispatchBody(tags[1].first.Get(), pResponse);
    return pResponse;
}

CBrimpadResponse* CBrimpadParser::ParseHeader(IXMLDOMNode* pHeader)
{
    CBrimpadNodeList children;
    if (!CBrimpadNode(pHeader).Children(children)) return nullptr;
    CBstr transactionId;
    CBstr msgType;
    bool bHaveId = false;
    bool bHaveType = false;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode child = children.Item(i);
        if (child.NameIs(L"TransactionID")) {
            bHaveId = child.TextWide(transactionId) != FALSE;
        } else if (child.NameIs(L"MsgType")) {
            bHaveType = child.TextWide(msgType) != FALSE;
        }
    }
    return CreateResponse(bHaveId ? transactionId.Chars() : nullptr, bHaveType ? msgType.Chars() : nullptr);
}

CBrimpadResponse* CBrimpadParser::CreateResponse(LPCWSTR pwszTransactionID, LPCWSTR pwszMsgType)
{
    int nTransactionID = pwszTransactionID ? (int)wcstol(pwszTransactionID, nullptr, 10) : 0;
    if (!pwszMsgType) return nullptr;
    for (size_t i = 0; i < sizeof(kFactory) / sizeof(kFactory[0]); ++i) {
        if (wcscmp(pwszMsgType, kFactory[i].pwszMsgType) == 0) {
            return kFactory[i].pfnCreate(nTransactionID);
        }
    }
    return nullptr;
}

void CBrimpadParser::DispatchBody(IXMLDOMNode* pBody, CBrimpadResponse* pResponse)
{
    if (pResponse && pBody) pResponse->ParseBodyParts(pBody);
}
