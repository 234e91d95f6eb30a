// Thin owners of the XML DOM objects the reply reader walks. Every node and
// list is released when its owner goes; texts come back in the system code
// page.
#pragma once
#include "Wcl.h"

#include <ole2.h>
#include <msxml2.h>

#include "WclOwners.h"
#include "XmlDomLoader.h"

class CBrimpadNodeList;

// One DOM node (or none). Copies share the node.
class CBrimpadNode {
public:
    CBrimpadNode() : m_p(nullptr) {}
    explicit CBrimpadNode(IXMLDOMNode* p);  // takes a reference of its own
    CBrimpadNode(const CBrimpadNode& src);
    CBrimpadNode& operator=(const CBrimpadNode& src);
    ~CBrimpadNode();

    // Takes over a reference the caller already holds.
    static CBrimpadNode Adopt(IXMLDOMNode* p);

    IXMLDOMNode* Get() const { return m_p; }
    bool IsNull() const { return m_p == nullptr; }
    bool IsElement() const;

    // Base name compared exactly; only element nodes have one that matches.
    bool NameIs(LPCWSTR pwszName) const;
    CString BaseName() const;

    // The DOM text (the node and all its descendants).
    CString Text() const;
    // The text read as a decimal integer (no leading digits gives 0).
    int TextInt() const;
    double TextDouble() const;

    // Attributes by name; the defaults stand when the attribute is missing.
    BOOL Attribute(LPCWSTR pwszName, CString& out) const;
    int AttributeInt(LPCWSTR pwszName, int nDefault) const;

    CBrimpadNode SelectSingle(LPCWSTR pwszPath) const;
    BOOL SelectAll(LPCWSTR pwszPath, CBrimpadNodeList& out) const;
    BOOL Children(CBrimpadNodeList& out) const;
    CBrimpadNode FirstChild() const;
    CBrimpadNode NextSibling() const;
    CBrimpadNode Parent() const;

private:
    BOOL TextWide(CBstr& out) const;
    CBrimpadNode AttributeNode(LPCWSTR pwszName) const;

    IXMLDOMNode* m_p;
};

// A node list read front to back. The document does not change while it is
// read, so the length is asked once and items in order come from the list's
// own cursor: the platform's lists count and index by walking from the start.
class CBrimpadNodeList {
public:
    CBrimpadNodeList() : m_nCount(-1), m_nNext(0) {}
    CBrimpadNodeList(const CBrimpadNodeList&) = delete;
    CBrimpadNodeList& operator=(const CBrimpadNodeList&) = delete;

    IXMLDOMNodeList** Out()
    {
        m_nCount = -1;
        m_nNext = 0;
        return m_list.Out();
    }
    bool IsNull() const { return m_list.IsNull(); }
    long Count() const;
    CBrimpadNode Item(long i) const;

private:
    CComPtr<IXMLDOMNodeList> m_list;
    mutable long m_nCount;  // -1 until asked
    mutable long m_nNext;   // the index the cursor gives next; -1 once read out of order
};
