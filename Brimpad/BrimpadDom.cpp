#include "BrimpadDom.h"

#include <wchar.h>
#include <stdlib.h>

CBrimpadNode::CBrimpadNode(IXMLDOMNode* p) : m_p(p)
{
    if (m_p) m_p->AddRef();
}

CBrimpadNode::CBrimpadNode(const CBrimpadNode& src) : m_p(src.m_p)
{
    if (m_p) m_p->AddRef();
}

CBrimpadNode& CBrimpadNode::operator=(const CBrimpadNode& src)
{
    if (src.m_p) src.m_p->AddRef();
    if (m_p) m_p->Release();
    m_p = src.m_p;
    return *this;
}

CBrimpadNode::~CBrimpadNode()
{
    if (m_p) m_p->Release();
}

CBrimpadNode CBrimpadNode::Adopt(IXMLDOMNode* p)
{
    CBrimpadNode n;
    n.m_p = p;
    return n;
}

bool CBrimpadNode::IsElement() const
{
    DOMNodeType t = NODE_INVALID;
    return m_p && SUCCEEDED(m_p->get_nodeType(&t)) && t == NODE_ELEMENT;
}

bool CBrimpadNode::NameIs(LPCWSTR pwszName) const
{
    if (!IsElement()) return false;
    CBstr name;
    if (FAILED(m_p->get_baseName(name.Out())) || !name.Get()) return false;
    return wcscmp(name.Get(), pwszName) == 0;
}

CString CBrimpadNode::BaseName() const
{
    CBstr name;
    if (!m_p || FAILED(m_p->get_baseName(name.Out()))) return CString();
    return WideToAnsi(name.Chars());
}

BOOL CBrimpadNode::TextWide(CBstr& out) const
{
    return m_p && SUCCEEDED(m_p->get_text(out.Out()));
}

CString CBrimpadNode::Text() const
{
    CBstr text;
    if (!TextWide(text)) return CString();
    return WideToAnsi(text.Chars(), (int)SysStringLen(text.Get()));
}

int CBrimpadNode::TextInt() const
{
    CBstr text;
    if (!TextWide(text)) return 0;
    return (int)wcstol(text.Chars(), nullptr, 10);
}

double CBrimpadNode::TextDouble() const
{
    CBstr text;
    if (!TextWide(text)) return 0.0;
    return wcstod(text.Chars(), nullptr);
}

CBrimpadNode CBrimpadNode::AttributeNode(LPCWSTR pwszName) const
{
    if (!m_p) return CBrimpadNode();
    CComPtr<IXMLDOMNamedNodeMap> attrs;
    if (FAILED(m_p->get_attributes(attrs.Out())) || attrs.IsNull()) return CBrimpadNode();
    CBstr name(pwszName);
    if (!name.Get()) return CBrimpadNode();
    IXMLDOMNode* pAttr = nullptr;
    HRESULT hr = attrs->getNamedItem(name.Get(), &pAttr);
    if (FAILED(hr)) return CBrimpadNode();
    return Adopt(pAttr);
}

BOOL CBrimpadNode::Attribute(LPCWSTR pwszName, CString& out) const
{
    CBrimpadNode attr = AttributeNode(pwszName);
    if (attr.IsNull()) return FALSE;
    out = attr.Text();
    return TRUE;
}

int CBrimpadNode::AttributeInt(LPCWSTR pwszName, int nDefault) const
{
    CBrimpadNode attr = AttributeNode(pwszName);
    return attr.IsNull() ? nDefault : attr.TextInt();
}

CBrimpadNode CBrimpadNode::SelectSingle(LPCWSTR pwszPath) const
{
    if (!m_p) return CBrimpadNode();
    CBstr path(pwszPath);
    if (!path.Get()) return CBrimpadNode();
    IXMLDOMNode* pFound = nullptr;
    HRESULT hr = m_p->selectSingleNode(path.Get(), &pFound);
    if (FAILED(hr)) return CBrimpadNode();
    return Adopt(pFound);
}

BOOL CBrimpadNode::SelectAll(LPCWSTR pwszPath, CBrimpadNodeList& out) const
{
    if (!m_p) return FALSE;
    CBstr path(pwszPath);
    if (!path.Get()) return FALSE;
    HRESULT hr = m_p->selectNodes(path.Get(), out.Out());
    return SUCCEEDED(hr) && !out.IsNull();
}

BOOL CBrimpadNode::Children(CBrimpadNodeList& out) const
{
    return m_p && SUCCEEDED(m_p->get_childNodes(out.Out())) && !out.IsNull();
}

CBrimpadNode CBrimpadNode::FirstChild() const
{
    IXMLDOMNode* pChild = nullptr;
    if (!m_p || FAILED(m_p->get_firstChild(&pChild))) return CBrimpadNode();
    return Adopt(pChild);
}

CBrimpadNode CBrimpadNode::NextSibling() const
{
    IXMLDOMNode* pNext = nullptr;
    if (!m_p || FAILED(m_p->get_nextSibling(&pNext))) return CBrimpadNode();
    return Adopt(pNext);
}

CBrimpadNode CBrimpadNode::Parent() const
{
    IXMLDOMNode* pParent = nullptr;
    if (!m_p || FAILED(m_p->get_parentNode(&pParent))) return CBrimpadNode();
    return Adopt(pParent);
}

long CBrimpadNodeList::Count() const
{
    if (m_nCount >= 0) return m_nCount;
    long n = 0;
    if (m_list.IsNull() || FAILED(m_list->get_length(&n)) || n < 0) return 0;
    m_nCount = n;
    return n;
}

CBrimpadNode CBrimpadNodeList::Item(long i) const
{
    if (m_list.IsNull() || i < 0) return CBrimpadNode();
    IXMLDOMNode* p = nullptr;
    if (i == m_nNext) {
        if (SUCCEEDED(m_list->nextNode(&p))) {
            ++m_nNext;
            return CBrimpadNode::Adopt(p);
        }
        m_nNext = -1;
    } else {
        m_nNext = -1;
    }
    if (FAILED(m_list->get_item(i, &p))) return CBrimpadNode();
    return CBrimpadNode::Adopt(p);
}
