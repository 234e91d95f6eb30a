/*
 * Keeps one element of the tree together with the lists that own its children and attributes.
 * Trees grow through AppendChild and AppendAttribute, and Clone rebuilds a subtree through those
 * same two, so links and ownership are set in one place. The parent and sibling pointers are plain
 * links that free nothing; the destructor frees through the lists alone.
 */
#include "XmlNode.h"

#include <mbstring.h>
#include <new>

namespace {

bool SameName(const CString& strName, LPCSTR pszName)
{
    // The multibyte compare follows the code page, so the trail byte of a double-byte character is
    // not case-folded as if it were a letter.
    return _mbsicmp(reinterpret_cast<const unsigned char*>((LPCSTR)strName),
                    reinterpret_cast<const unsigned char*>(pszName)) == 0;
}

}  // namespace

CXmlNode::CXmlNode() : m_pParent(NULL), m_pNext(NULL), m_pPrev(NULL)
{
}

CXmlNode::~CXmlNode()
{
    // The lists hold untyped pointers and free nothing themselves. The cast back makes delete run
    // the element's destructor, which recurses into its own children.
    POSITION pos = m_children.GetHeadPosition();
    while (pos) delete static_cast<CXmlNode*>(m_children.GetNext(pos));
    m_children.RemoveAll();
    pos = m_attributes.GetHeadPosition();
    while (pos) delete static_cast<CXmlAttr*>(m_attributes.GetNext(pos));
    m_attributes.RemoveAll();
}

BOOL CXmlNode::HasName(LPCSTR pszName) const
{
    return pszName && SameName(m_strName, pszName);
}

CXmlAttr* CXmlNode::FindAttribute(LPCSTR pszName) const
{
    if (!pszName) return NULL;
    POSITION pos = m_attributes.GetHeadPosition();
    while (pos) {
        CXmlAttr* pAttr = static_cast<CXmlAttr*>(m_attributes.GetNext(pos));
        if (SameName(pAttr->m_strName, pszName)) return pAttr;
    }
    return NULL;
}

CXmlNode* CXmlNode::FindChild(LPCSTR pszName) const
{
    if (!pszName) return NULL;
    POSITION pos = m_children.GetHeadPosition();
    while (pos) {
        CXmlNode* pChild = static_cast<CXmlNode*>(m_children.GetNext(pos));
        if (pChild->HasName(pszName)) return pChild;
    }
    return NULL;
}

CXmlNode* CXmlNode::GetChild(int nIndex) const
{
    POSITION pos = m_children.FindIndex(nIndex);
    return pos ? static_cast<CXmlNode*>(m_children.GetAt(pos)) : NULL;
}

void CXmlNode::AppendChild(CXmlNode* pChild)
{
    if (!pChild) return;
    // The old tail is read before AddTail, or the child would be linked to itself. Appending C
    // after A and B sets C's m_pPrev to B and B's m_pNext to C.
    CXmlNode* pLast = m_children.IsEmpty() ? NULL : static_cast<CXmlNode*>(m_children.GetTail());
    pChild->m_pParent = this;
    pChild->m_pPrev = pLast;
    pChild->m_pNext = NULL;
    if (pLast) pLast->m_pNext = pChild;
    m_children.AddTail(pChild);
}

BOOL CXmlNode::AppendAttribute(const CString& strName, const CString& strValue)
{
    CXmlAttr* pAttr = new (std::nothrow) CXmlAttr(strName, strValue);
    if (!pAttr) return FALSE;
    m_attributes.AddTail(pAttr);
    return TRUE;
}

CXmlNode* CXmlNode::Clone() const
{
    // Trees come only from the parser, whose depth is bounded, so the
    // recursion is too.
    CXmlNode* pCopy = new (std::nothrow) CXmlNode;
    if (!pCopy) return NULL;
    pCopy->m_strName = m_strName;
    pCopy->m_strText = m_strText;
    POSITION pos = m_attributes.GetHeadPosition();
    while (pos) {
        const CXmlAttr* pAttr = static_cast<const CXmlAttr*>(m_attributes.GetNext(pos));
        // Deleting the partial copy also frees the attributes and children already appended to it.
        if (!pCopy->AppendAttribute(pAttr->m_strName, pAttr->m_strValue)) {
            delete pCopy;
            return NULL;
        }
    }
    pos = m_children.GetHeadPosition();
    while (pos) {
        const CXmlNode* pChild = static_cast<const CXmlNode*>(m_children.GetNext(pos));
        CXmlNode* pChildCopy = pChild->Clone();
        if (!pChildCopy) {
            delete pCopy;
            return NULL;
        }
        pCopy->AppendChild(pChildCopy);
    }
    return pCopy;
}
