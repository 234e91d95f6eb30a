#include "BrimpadParser.h"
#include "BrimpadReplies.h"

#include <new>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Msxml2.DOMDocument and the two document interfaces; not in the
// toolchain's import libraries.
const CLSID kClsidDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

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

// The portal declares EUC-KR, which the DOM refuses on some systems. The text
// reaches the DOM as UTF-16 anyway, so the declaration's encoding is dropped.
void StripDeclaredEncoding(CString& text)
{
    if (strncmp(text, "<?xml", 5) != 0 || !strchr(" \t\r\n", text[5]) || text[5] == '\0') return;
    int nEnd = text.Find("?>");
    if (nEnd < 0) return;
    int nAttr = text.Find("encoding", 5);
    if (nAttr < 0 || nAttr > nEnd) return;
    int nStart = nAttr;
    while (nStart > 5 && strchr(" \t\r\n", text[nStart - 1])) --nStart;
    int i = nAttr + 8;
    while (i < nEnd && strchr(" \t\r\n", text[i])) ++i;
    if (i >= nEnd || text[i] != '=') return;
    ++i;
    while (i < nEnd && strchr(" \t\r\n", text[i])) ++i;
    if (i >= nEnd || (text[i] != '"' && text[i] != '\'')) return;
    int nClose = text.Find(text[i], i + 1);
    if (nClose < 0 || nClose > nEnd) return;
    text.Delete(nStart, nClose + 1 - nStart);
}

// Whether the prolog declares a document type. The DOM is told to refuse
// DTDs, but not every DOM honours that, so such a text never reaches it.
bool DeclaresDocumentType(LPCSTR p)
{
    while ((p = strchr(p, '<')) != NULL) {
        if (strncmp(p, "<?", 2) == 0) {
            p = strstr(p, "?>");
        } else if (strncmp(p, "<!--", 4) == 0) {
            p = strstr(p, "-->");
        } else {
            // The first other markup decides: a DOCTYPE, or the root element.
            return strncmp(p, "<!DOCTYPE", 9) == 0;
        }
        if (!p) return false;
        ++p;
    }
    return false;
}

// The reply as delivered may carry the HTTP head and trailing lines; keep the
// document between the first blank line and the end tag when both frame it.
CString CutDocument(LPCSTR pszReply)
{
    CString text(pszReply);
    static const char kEndTag[] = "</Brimpad>";
    int nBlank = text.Find("\r\n\r\n");
    int nEnd = text.Find(kEndTag);
    if (nBlank < 0 || nEnd < 0) return text;
    int nAfterEnd = nEnd + (int)strlen(kEndTag);
    if (text.Find("\r\n\r\n", nAfterEnd) < 0) return text;
    int nStart = nBlank + 4;
    // A blank line that only follows the end tag frames nothing.
    if (nStart > nEnd) return text;
    return text.Mid(nStart, nAfterEnd - nStart);
}

}  // namespace

CBrimpadParser::CBrimpadParser() : m_hrInit(CoInitialize(NULL)) {}

CBrimpadParser::~CBrimpadParser()
{
    if (SUCCEEDED(m_hrInit)) CoUninitialize();
}

void CBrimpadParser::ShowText(const CString& text)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, MAX_PATH);
    LPSTR name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    LPSTR dot = strrchr(name, '.');
    if (dot) *dot = '\0';
    MessageBoxA(NULL, text, name, MB_OK);
}

CBrimpadResponse* CBrimpadParser::ParseReply(LPCSTR pszReply, BOOL bShowText)
{
    if (!pszReply) return NULL;
    CString text = CutDocument(pszReply);
    if (bShowText) ShowText(text);

    CBrimpadResponse* pResponse = LoadReply(text);
    if (pResponse && pResponse->m_nKind == PULL_KIND_WEATHER) {
        delete pResponse;
        text.Replace("<![CDATA[", "");
        text.Replace("]]>", "");
        if (bShowText) ShowText(text);
        pResponse = LoadReply(text);
    }
    return pResponse;
}

CBrimpadResponse* CBrimpadParser::LoadReply(LPCSTR pszText)
{
    CString text(pszText);
    if (DeclaresDocumentType(text)) return NULL;
    StripDeclaredEncoding(text);

    CBrimpadComPtr<IXMLDOMDocument> doc;
    HRESULT hr = CoCreateInstance(kClsidDomDocument, NULL, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                  kIidDomDocument, reinterpret_cast<void**>(doc.Out()));
    if (FAILED(hr) || doc.IsNull()) return NULL;

    // A reply is never validated and never reaches outside itself: no DTD,
    // no external entity.
    doc->put_async(VARIANT_FALSE);
    doc->put_validateOnParse(VARIANT_FALSE);
    doc->put_resolveExternals(VARIANT_FALSE);
    {
        CBrimpadComPtr<IXMLDOMDocument2> doc2;
        if (SUCCEEDED(doc->QueryInterface(kIidDomDocument2, reinterpret_cast<void**>(doc2.Out())))) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_BOOL;
            v.boolVal = VARIANT_TRUE;
            BSTR name = SysAllocString(L"ProhibitDTD");
            if (name) doc2->setProperty(name, v);
            SysFreeString(name);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocString(L"XPath");
            name = SysAllocString(L"SelectionLanguage");
            if (name && v.bstrVal) doc2->setProperty(name, v);
            SysFreeString(name);
            VariantClear(&v);
        }
    }

    BSTR bstr = AnsiToBstr(text, text.GetLength());
    if (!bstr) return NULL;
    VARIANT_BOOL ok = VARIANT_FALSE;
    hr = doc->loadXML(bstr, &ok);
    SysFreeString(bstr);
    if (FAILED(hr) || ok != VARIANT_TRUE) return NULL;

    // However the declaration got past the scan above, it is not read.
    CBrimpadComPtr<IXMLDOMDocumentType> doctype;
    if (SUCCEEDED(doc->get_doctype(doctype.Out())) && !doctype.IsNull()) return NULL;

    CBrimpadComPtr<IXMLDOMElement> root;
    if (FAILED(doc->get_documentElement(root.Out())) || root.IsNull()) return NULL;
    return ParseDocument(root.Get());
}

CBrimpadResponse* CBrimpadParser::ParseDocument(IXMLDOMElement* pRoot)
{
    if (!pRoot) return NULL;
    CBrimpadNodeList headers;
    BSTR name = SysAllocString(L"Header");
    HRESULT hr = name ? pRoot->getElementsByTagName(name, headers.Out()) : E_OUTOFMEMORY;
    SysFreeString(name);
    if (FAILED(hr) || headers.Count() != 1) return NULL;

    CBrimpadResponse* pResponse = ParseHeader(headers.Item(0).Get());
    if (!pResponse) return NULL;

    CBrimpadNodeList bodies;
    name = SysAllocString(L"Body");
    hr = name ? pRoot->getElementsByTagName(name, bodies.Out()) : E_OUTOFMEMORY;
    SysFreeString(name);
    if (FAILED(hr) || bodies.Count() != 1) return pResponse;

    DispatchBody(bodies.Item(0).Get(), pResponse);
    return pResponse;
}

CBrimpadResponse* CBrimpadParser::ParseHeader(IXMLDOMNode* pHeader)
{
    CBrimpadNodeList children;
    if (!CBrimpadNode(pHeader).Children(children)) return NULL;
    CBrimpadBstr transactionId;
    CBrimpadBstr msgType;
    bool bHaveId = false;
    bool bHaveType = false;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode child = children.Item(i);
        if (child.NameIs(L"TransactionID")) {
            bHaveId = SUCCEEDED(child.Get()->get_text(transactionId.Out()));
        } else if (child.NameIs(L"MsgType")) {
            bHaveType = SUCCEEDED(child.Get()->get_text(msgType.Out()));
        }
    }
    return CreateResponse(bHaveId ? transactionId.Chars() : NULL,
                          bHaveType ? msgType.Chars() : NULL);
}

CBrimpadResponse* CBrimpadParser::CreateResponse(LPCWSTR pwszTransactionID, LPCWSTR pwszMsgType)
{
    int nTransactionID = pwszTransactionID ? (int)wcstol(pwszTransactionID, NULL, 10) : 0;
    if (!pwszMsgType) return NULL;
    for (size_t i = 0; i < sizeof(kFactory) / sizeof(kFactory[0]); ++i) {
        if (wcscmp(pwszMsgType, kFactory[i].pwszMsgType) == 0) {
            return kFactory[i].pfnCreate(nTransactionID);
        }
    }
    return NULL;
}

void CBrimpadParser::DispatchBody(IXMLDOMNode* pBody, CBrimpadResponse* pResponse)
{
    if (pResponse && pBody) pResponse->ParseBodyParts(pBody);
}
