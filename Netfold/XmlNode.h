// One element of the parser classes' node tree.
//
// A node owns its children and its attributes; destroying it destroys the
// whole subtree. Names are matched without regard to case.
#pragma once
#include "NetfoldDefs.h"
#include "XmlAttr.h"

class NETFOLD_API CXmlNode {
public:
    CXmlNode();
    ~CXmlNode();
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    // Whether the element's name equals pszName without regard to case.
    BOOL HasName(LPCSTR pszName) const;
    // The first attribute or child whose name equals pszName without regard
    // to case, or NULL.
    CXmlAttr* FindAttribute(LPCSTR pszName) const;
    CXmlNode* FindChild(LPCSTR pszName) const;
    // The child at that position among the element children, or NULL.
    CXmlNode* GetChild(int nIndex) const;

    // Takes the child over and links it after the last child.
    void AppendChild(CXmlNode* pChild);
    // FALSE when memory ran out.
    BOOL AppendAttribute(const CString& strName, const CString& strValue);

    // A deep copy without a parent; NULL when memory ran out.
    CXmlNode* Clone() const;

    CString m_strName;  // base name, without a namespace prefix
    CString m_strText;  // the last text or CDATA child; empty when none
    CXmlNode* m_pParent;
    CXmlNode* m_pNext;
    CXmlNode* m_pPrev;
    CPtrList m_children;    // CXmlNode*, owned, document order
    CPtrList m_attributes;  // CXmlAttr*, owned, in the DOM's order
};
