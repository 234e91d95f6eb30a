/*
 * Holds one tree per parser: Parse has the DOM reader build it, and GetXML walks it back into
 * text. Copying clones the tree, so two parsers never share nodes. A failed Parse leaves m_pRoot
 * NULL, so a later call may still succeed.
 */
#include "XmlParserBase.h"

#include "XmlDomReader.h"

namespace {

void AppendEscaped(CString& strOut, const CString& strText, bool bInQuotes)
{
    // The reserved characters are plain ASCII, below every trail byte of the
    // code page, so a byte-wise scan cannot split a double-byte character.
    LPCSTR p = strText;
    int nLen = strText.GetLength();
    // nRun is the start of the stretch not yet copied. For "a<b", i = 1 appends "a" and "&lt;" and
    // moves nRun to 2; the append after the loop adds "b".
    int nRun = 0;
    for (int i = 0; i < nLen; ++i) {
        LPCSTR pszEntity = NULL;
        switch (p[i]) {
        case '&':
            pszEntity = "&amp;";
            break;
        case '<':
            pszEntity = "&lt;";
            break;
        case '>':
            pszEntity = "&gt;";
            break;
        case '"':
            // A double quote would end an attribute value but is harmless in element text.
            pszEntity = bInQuotes ? "&quot;" : NULL;
            break;
        default:
            break;
        }
        if (!pszEntity) continue;
        strOut.Append(p + nRun, i - nRun);
        strOut += pszEntity;
        nRun = i + 1;
    }
    strOut.Append(p + nRun, nLen - nRun);
}

void WriteNode(const CXmlNode* pNode, CString& strOut)
{
    strOut += '<';
    strOut += pNode->m_strName;
    // The space is written even without attributes, giving "<a >", or "<a x = "1" >" with one.
    strOut += ' ';
    POSITION pos = pNode->m_attributes.GetHeadPosition();
    while (pos) {
        const CXmlAttr* pAttr = static_cast<const CXmlAttr*>(pNode->m_attributes.GetNext(pos));
        strOut += pAttr->m_strName;
        strOut += " = \"";
        AppendEscaped(strOut, pAttr->m_strValue, true);
        strOut += "\" ";
    }
    strOut += '>';
    if (!pNode->m_children.IsEmpty()) {
        strOut += "\r\n";
        pos = pNode->m_children.GetHeadPosition();
        while (pos) WriteNode(static_cast<const CXmlNode*>(pNode->m_children.GetNext(pos)), strOut);
    }
    // The text comes after the child elements, wherever it stood among them in the source.
    AppendEscaped(strOut, pNode->m_strText, false);
    strOut += "</";
    strOut += pNode->m_strName;
    strOut += ">\r\n";
}

}  // namespace

CXmlParserBase::CXmlParserBase() : m_pRoot(NULL)
{
}

CXmlParserBase::CXmlParserBase(const CXmlParserBase& src) : m_pRoot(src.m_pRoot ? src.m_pRoot->Clone() : NULL)
{
}

CXmlParserBase& CXmlParserBase::operator=(const CXmlParserBase& src)
{
    if (&src == this) return *this;
    // The clone is taken before the old tree goes. If memory runs out, this parser ends up with no
    // tree.
    CXmlNode* pCopy = src.m_pRoot ? src.m_pRoot->Clone() : NULL;
    delete m_pRoot;
    m_pRoot = pCopy;
    return *this;
}

CXmlParserBase::~CXmlParserBase()
{
    delete m_pRoot;
}

int CXmlParserBase::Parse(CString& strText)
{
    if (m_pRoot) return 0;
    m_pRoot = CXmlDomReader::Load(strText);
    return m_pRoot ? 1 : 0;
}

CString CXmlParserBase::GetXML() const
{
    CString strOut;
    if (m_pRoot) WriteNode(m_pRoot, strOut);
    return strOut;
}
