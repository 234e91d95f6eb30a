// Thin owners of the XML DOM objects the reply reader walks. Every node and
// list is released when its owner goes; texts come back in the system code
// page.
#pragma once
#include "Wcl.h"

#include <ole2.h>
#include <msxml2.h>

#include "WclOwners.h"
#include "XmlDomLoader.h"

#include <vector>

class CBrimpadNodeList;

// One DOM node (or none). Copies share the node.
//
// Every call into the platform's DOM costs a wrapper object and often a
// string, so a node asks its kind and base name once, on the first
// comparison, and the readers' chains of NameIs compare that copy.
class CBrimpadNode {
public:
    CBrimpadNode() : m_p(nullptr), m_nName(NAME_UNKNOWN) {}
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
    // The same text in UTF-16, as the DOM gives it.
    BOOL TextWide(CBstr& out) const;

    // Attributes by name; the defaults stand when the attribute is missing.
    BOOL Attribute(LPCWSTR pwszName, CString& out) const;
    int AttributeInt(LPCWSTR pwszName, int nDefault) const;

    // An XPath, evaluated from this node. A plain absolute path
    // ("/a/b/c", names only) is followed element by element through the
    // tree, with XPath's own rule for a name (the element's qualified name,
    // no namespace), which finds the same nodes in the same order without
    // the platform's fixed cost of an XPath query; any other path goes to
    // the DOM's XPath.
    CBrimpadNode SelectSingle(LPCWSTR pwszPath) const;
    BOOL SelectAll(LPCWSTR pwszPath, CBrimpadNodeList& out) const;
    BOOL Children(CBrimpadNodeList& out) const;
    CBrimpadNode FirstChild() const;
    // FALSE when the DOM cannot give the children; out is the first one,
    // or none.
    BOOL FirstChild(CBrimpadNode& out) const;
    CBrimpadNode NextSibling() const;
    CBrimpadNode Parent() const;

private:
    enum NameState { NAME_UNKNOWN, NAME_KNOWN, NAME_NONE };

    bool SingleTextValue(CBstr& out) const;
    CBrimpadNode AttributeNode(LPCWSTR pwszName) const;
    BOOL AttributeWide(LPCWSTR pwszName, CBstr& out) const;
    // The base name of an element, asked once; NULL for any other node.
    LPCWSTR ElementBaseName() const;
    // Whether this element is what a name step of an XPath selects.
    bool MatchesStep(LPCWSTR pwszStep, size_t nLen) const;
    void SelectPath(LPCWSTR pwszPath, bool bFirstOnly, CBrimpadNodeList& out) const;

    IXMLDOMNode* m_p;
    mutable NameState m_nName;
    mutable CBstr m_name;
};

// A node list read front to back. The document does not change while it is
// read, so the length is asked once and items in order come from the list's
// own cursor: the platform's lists count and index by walking from the start.
//
// A list that a path walk found holds its nodes itself.
class CBrimpadNodeList {
public:
    CBrimpadNodeList() : m_nCount(-1), m_nNext(0), m_bOwnNodes(false) {}
    CBrimpadNodeList(const CBrimpadNodeList&) = delete;
    CBrimpadNodeList& operator=(const CBrimpadNodeList&) = delete;

    IXMLDOMNodeList** Out()
    {
        m_nCount = -1;
        m_nNext = 0;
        m_bOwnNodes = false;
        m_nodes.clear();
        return m_list.Out();
    }
    bool IsNull() const { return !m_bOwnNodes && m_list.IsNull(); }
    long Count() const;
    CBrimpadNode Item(long i) const;

private:
    friend class CBrimpadNode;
    // Empties the list and makes it one of nodes held here.
    void HoldNodes()
    {
        m_list.Release();
        m_nodes.clear();
        m_nCount = -1;
        m_nNext = 0;
        m_bOwnNodes = true;
    }

    CComPtr<IXMLDOMNodeList> m_list;
    mutable long m_nCount;  // -1 until asked
    mutable long m_nNext;   // the index the cursor gives next; -1 once read out of order
    bool m_bOwnNodes;
    std::vector<CBrimpadNode> m_nodes;
};
