/*
 * Answers questions about a parsed head/body document by walking the base class's tree anew on
 * each call; nothing is cached. Parse must have succeeded before the getters find anything.
 * FindInHead and FindFirstWidget resolve the paths that several getters share, and element and
 * attribute names match without regard to case. Returned strings are copies, so they outlive the
 * parser.
 */
#include "ZEMAXmlParser.h"

#include <new>
#include <stdlib.h>

namespace {

// Accepts a NULL node, so callers can pass a lookup result straight in. A missing attribute and an
// empty one both give an empty string.
CString AttributeOf(const CXmlNode* pNode, LPCSTR pszName)
{
    const CXmlAttr* pAttr = pNode ? pNode->FindAttribute(pszName) : NULL;
    return pAttr ? pAttr->m_strValue : CString();
}

}  // namespace

CZEMAXmlParser::CZEMAXmlParser() : m_strVersion("1.0")
{
}

CZEMAXmlParser::CZEMAXmlParser(const CString& strVersion) : m_strVersion(strVersion)
{
}

CZEMAXmlParser::CZEMAXmlParser(LPCSTR pszVersion) : m_strVersion(pszVersion)
{
}

CZEMAXmlParser::CZEMAXmlParser(const CZEMAXmlParser& src) : CXmlParserBase(src), m_strVersion(src.m_strVersion)
{
}

CZEMAXmlParser& CZEMAXmlParser::operator=(const CZEMAXmlParser& src)
{
    // The base clones the source's tree and copes with self-assignment; assigning a CString to
    // itself changes nothing.
    CXmlParserBase::operator=(src);
    m_strVersion = src.m_strVersion;
    return *this;
}

CZEMAXmlParser::~CZEMAXmlParser()
{
}

int CZEMAXmlParser::Parse(CString& strText)
{
    return CXmlParserBase::Parse(strText);
}

CString CZEMAXmlParser::GetXML() const
{
    return CXmlParserBase::GetXML();
}

// Takes the first "head" under the document element and the first match within it. The document
// element's own name is not checked.
const CXmlNode* CZEMAXmlParser::FindInHead(LPCSTR pszName) const
{
    const CXmlNode* pHead = m_pRoot ? m_pRoot->FindChild("head") : NULL;
    return pHead ? pHead->FindChild(pszName) : NULL;
}

const CXmlNode* CZEMAXmlParser::FindFirstWidget() const
{
    const CXmlNode* pBody = m_pRoot ? m_pRoot->FindChild("body") : NULL;
    return pBody ? pBody->FindChild("widget") : NULL;
}

ZEMA_MSG_TYPE CZEMAXmlParser::GetMsgType() const
{
    static const struct {
        LPCSTR pszText;
        ZEMA_MSG_TYPE type;
    } kTypes[] = {
        {"MSG_REQ_LOGIN", ZEMA_MSG_REQ_LOGIN},
        {"MSG_REQ_PULL", ZEMA_MSG_REQ_PULL},
        {"MSG_RES_LOGIN", ZEMA_MSG_RES_LOGIN},
        {"MSG_RES_PULL", ZEMA_MSG_RES_PULL},
    };
    const CXmlNode* pMsgType = FindInHead("msgType");
    if (!pMsgType) return ZEMA_MSG_UNKNOWN;
    for (const auto& entry : kTypes) {
        // Case is ignored but spaces are not: "msg_req_pull" matches, while the same text with a
        // leading blank is unknown.
        if (pMsgType->m_strText.CompareNoCase(entry.pszText) == 0) return entry.type;
    }
    return ZEMA_MSG_UNKNOWN;
}

CString CZEMAXmlParser::GetTrId() const
{
    return AttributeOf(FindInHead("msgType"), "trId");
}

int CZEMAXmlParser::GetResultCode() const
{
    const CXmlNode* pResult = FindInHead("result");
    const CXmlAttr* pCode = pResult ? pResult->FindAttribute("code") : NULL;
    // atoi gives 0 for text that does not begin with a number, so -1 from a missing attribute
    // stays apart from that case. A code of "12" gives 12.
    return pCode ? atoi(pCode->m_strValue) : -1;
}

CString CZEMAXmlParser::GetResultText() const
{
    const CXmlNode* pResult = FindInHead("result");
    return pResult ? pResult->m_strText : CString();
}

int CZEMAXmlParser::GetWidgetCount() const
{
    const CXmlNode* pBody = m_pRoot ? m_pRoot->FindChild("body") : NULL;
    if (!pBody) return 0;
    int nCount = 0;
    // Following m_pNext visits each child once, whereas GetChild(i) would walk from the head for
    // each index.
    for (const CXmlNode* p = pBody->GetChild(0); p; p = p->m_pNext) {
        if (p->HasName("widget")) ++nCount;
    }
    return nCount;
}

int CZEMAXmlParser::GetWidgetInfo(int nIndex, CString& strId, CString& strName, CString& strVersion) const
{
    // The results are cleared before the lookup, so a call that returns 0 leaves no values from an
    // earlier one.
    strId.Empty();
    strName.Empty();
    strVersion.Empty();
    const CXmlNode* pBody = m_pRoot ? m_pRoot->FindChild("body") : NULL;
    // nIndex is a position among all element children of the body. With children widget, other,
    // widget, index 1 returns 0 and index 2 gives the last widget.
    const CXmlNode* pWidget = pBody ? pBody->GetChild(nIndex) : NULL;
    if (!pWidget || !pWidget->HasName("widget")) return 0;
    // A missing attribute leaves its string empty and the call still returns 1.
    if (const CXmlAttr* pAttr = pWidget->FindAttribute("id")) strId = pAttr->m_strValue;
    if (const CXmlAttr* pAttr = pWidget->FindAttribute("name")) strName = pAttr->m_strValue;
    if (const CXmlAttr* pAttr = pWidget->FindAttribute("version")) strVersion = pAttr->m_strValue;
    return 1;
}

int CZEMAXmlParser::GetPackCount() const
{
    const CXmlNode* pWidget = FindFirstWidget();
    if (!pWidget) return 0;
    int nCount = 0;
    for (const CXmlNode* p = pWidget->GetChild(0); p; p = p->m_pNext) {
        if (p->HasName("pack")) ++nCount;
    }
    return nCount;
}

int CZEMAXmlParser::GetPack(int nIndex, CPackInfo* pInfo) const
{
    if (!pInfo || nIndex < 0) return 0;
    const CXmlNode* pWidget = FindFirstWidget();
    if (!pWidget) return 0;
    const CXmlNode* pPack = NULL;
    int nSeen = 0;
    for (const CXmlNode* p = pWidget->GetChild(0); p && !pPack; p = p->m_pNext) {
        if (!p->HasName("pack")) continue;
        // Here nIndex counts packs only. With children pack, other, pack and nIndex 1, the first
        // pack is compared as 0, the other child is skipped and the second pack matches as 1.
        if (nSeen++ == nIndex) pPack = p;
    }
    if (!pPack) return 0;

    BOOL bSelect = AttributeOf(pPack, "select").CompareNoCase("yes") == 0;
    // The last argument is the text of the enclosing widget, not of the pack. pInfo is untouched
    // until the pack has been found.
    pInfo->Reset(bSelect, AttributeOf(pPack, "id"), pWidget->m_strText);
    for (const CXmlNode* p = pPack->GetChild(0); p; p = p->m_pNext) {
        const CXmlAttr* pId = p->FindAttribute("id");
        // A child is taken by its attributes, whatever its element name: it needs both "id" and
        // "select". Only the presence of its "select" matters, as the pack's bSelect is what gets
        // passed on.
        if (!pId || !p->FindAttribute("select")) continue;
        CIodInfo* pIod = new (std::nothrow) CIodInfo(bSelect, pId->m_strValue, p->m_strText);
        // When memory runs out, pInfo has already been reset and keeps the entries added before
        // this one.
        if (!pIod) return 0;
        pInfo->AddIod(pIod);
    }
    return 1;
}

int CZEMAXmlParser::MakeLoginRequest(unsigned long dwTrId, CString& strText1, CString& strText2, CString& strText3,
                                     CString& strText4, ZEMA_NET_TYPE netType, ZEMA_DEVICE_TYPE deviceType)
{
    makeReqHead(dwTrId, strText1, strText2, strText3, strText4, netType, deviceType);
    return 0;
}

int CZEMAXmlParser::MakeLoginRequest(unsigned long dwTrId, LPCSTR pszText1, LPCSTR pszText2, LPCSTR pszText3,
                                     LPCSTR pszText4, ZEMA_NET_TYPE netType, ZEMA_DEVICE_TYPE deviceType)
{
    makeReqHead(dwTrId, pszText1, pszText2, pszText3, pszText4, netType, deviceType);
    return 0;
}

int CZEMAXmlParser::MakeLoginRequest(CString& strText1, CString& strText2)
{
    makeReqHead(strText1, strText2);
    return 0;
}

int CZEMAXmlParser::MakeLoginRequest(LPCSTR pszText1, LPCSTR pszText2)
{
    makeReqHead(pszText1, pszText2);
    return 0;
}

void CZEMAXmlParser::makeReqHead(unsigned long, CString&, CString&, CString&, CString&, ZEMA_NET_TYPE, ZEMA_DEVICE_TYPE)
{
}

void CZEMAXmlParser::makeReqHead(unsigned long, LPCSTR, LPCSTR, LPCSTR, LPCSTR, ZEMA_NET_TYPE, ZEMA_DEVICE_TYPE)
{
}

void CZEMAXmlParser::makeReqHead(CString&, CString&)
{
}

void CZEMAXmlParser::makeReqHead(LPCSTR, LPCSTR)
{
}
