// Thin owners of the XML DOM objects the reply reader walks. Every node and
// list is released when its owner goes; texts come back in the system code
// page.
#pragma once
#include "Wcl.h"

#include <ole2.h>
#include <msxml2.h>

// Owns one COM reference.
template <class T>
class CBrimpadComPtr {
public:
    CBrimpadComPtr() : m_p(NULL) {}
    ~CBrimpadComPtr() { Release(); }
    CBrimpadComPtr(const CBrimpadComPtr&) = delete;
    CBrimpadComPtr& operator=(const CBrimpadComPtr&) = delete;

    void Release()
    {
        if (m_p) m_p->Release();
        m_p = NULL;
    }
    // For out-parameters: drops what was held first.
    T** Out()
    {
        Release();
        return &m_p;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    bool IsNull() const { return m_p == NULL; }

private:
    T* m_p;
};

// Owns one BSTR.
class CBrimpadBstr {
public:
    CBrimpadBstr() : m_b(NULL) {}
    explicit CBrimpadBstr(BSTR b) : m_b(b) {}
    ~CBrimpadBstr() { SysFreeString(m_b); }
    CBrimpadBstr(const CBrimpadBstr&) = delete;
    CBrimpadBstr& operator=(const CBrimpadBstr&) = delete;

    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = NULL;
        return &m_b;
    }
    BSTR Get() const { return m_b; }
    LPCWSTR Chars() const { return m_b ? m_b : L""; }
    // Overwrites the characters before freeing (for texts that held a secret).
    void Wipe();

private:
    BSTR m_b;
};

// UTF-16 to the system code page.
CString WideToAnsi(LPCWSTR pwsz, int nLength = -1);

class CBrimpadNodeList;

// One DOM node (or none). Copies share the node.
class CBrimpadNode {
public:
    CBrimpadNode() : m_p(NULL) {}
    explicit CBrimpadNode(IXMLDOMNode* p);  // takes a reference of its own
    CBrimpadNode(const CBrimpadNode& src);
    CBrimpadNode& operator=(const CBrimpadNode& src);
    ~CBrimpadNode();

    // Takes over a reference the caller already holds.
    static CBrimpadNode Adopt(IXMLDOMNode* p);

    IXMLDOMNode* Get() const { return m_p; }
    bool IsNull() const { return m_p == NULL; }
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

private:
    BOOL TextWide(CBrimpadBstr& out) const;
    CBrimpadNode AttributeNode(LPCWSTR pwszName) const;

    IXMLDOMNode* m_p;
};

class CBrimpadNodeList {
public:
    CBrimpadNodeList() {}
    CBrimpadNodeList(const CBrimpadNodeList&) = delete;
    CBrimpadNodeList& operator=(const CBrimpadNodeList&) = delete;

    IXMLDOMNodeList** Out() { return m_list.Out(); }
    bool IsNull() const { return m_list.IsNull(); }
    long Count() const;
    CBrimpadNode Item(long i) const;

private:
    CBrimpadComPtr<IXMLDOMNodeList> m_list;
};
