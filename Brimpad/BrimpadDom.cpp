#include "BrimpadDom.h"

#include <wchar.h>
#include <stdlib.h>

void CBrimpadBstr::Wipe()
{
    if (m_b) SecureZeroMemory(m_b, SysStringByteLen(m_b));
    SysFreeString(m_b);
    m_b = NULL;
}

CString WideToAnsi(LPCWSTR pwsz, int nLength)
{
    CString out;
    if (!pwsz) return out;
    if (nLength < 0) nLength = (int)wcslen(pwsz);
    if (nLength == 0) return out;
    int n = WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, NULL, 0, NULL, NULL);
    if (n <= 0) return out;
    LPSTR p = out.GetBufferSetLength(n);
    if (out.GetLength() != n) return CString();
    WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, p, n, NULL, NULL);
    // A text holding U+0000 (a character reference) ends there, like every
    // other text of the suite.
    out.ReleaseBuffer(-1);
    return out;
}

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
    CBrimpadBstr name;
    if (FAILED(m_p->get_baseName(name.Out())) || !name.Get()) return false;
    return wcscmp(name.Get(), pwszName) == 0;
}

CString CBrimpadNode::BaseName() const
{
    CBrimpadBstr name;
    if (!m_p || FAILED(m_p->get_baseName(name.Out()))) return CString();
    return WideToAnsi(name.Chars());
}

BOOL CBrimpadNode::TextWide(CBrimpadBstr& out) const
{
    return m_p && SUCCEEDED(m_p->get_text(out.Out()));
}

CString CBrimpadNode::Text() const
{
    CBrimpadBstr text;
    if (!TextWide(text)) return CString();
    return WideToAnsi(text.Chars(), (int)SysStringLen(text.Get()));
}

int CBrimpadNode::TextInt() const
{
    CBrimpadBstr text;
    if (!TextWide(text)) return 0;
    return (int)wcstol(text.Chars(), NULL, 10);
}

double CBrimpadNode::TextDouble() const
{
    CBrimpadBstr text;
    if (!TextWide(text)) return 0.0;
    return wcstod(text.Chars(), NULL);
}

CBrimpadNode CBrimpadNode::AttributeNode(LPCWSTR pwszName) const
{
    if (!m_p) return CBrimpadNode();
    CBrimpadComPtr<IXMLDOMNamedNodeMap> attrs;
    if (FAILED(m_p->get_attributes(attrs.Out())) || attrs.IsNull()) return CBrimpadNode();
    BSTR name = SysAllocString(pwszName);
    if (!name) return CBrimpadNode();
    IXMLDOMNode* pAttr = NULL;
    HRESULT hr = attrs->getNamedItem(name, &pAttr);
    SysFreeString(name);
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
    BSTR path = SysAllocString(pwszPath);
    if (!path) return CBrimpadNode();
    IXMLDOMNode* pFound = NULL;
    HRESULT hr = m_p->selectSingleNode(path, &pFound);
    SysFreeString(path);
    if (FAILED(hr)) return CBrimpadNode();
    return Adopt(pFound);
}

BOOL CBrimpadNode::SelectAll(LPCWSTR pwszPath, CBrimpadNodeList& out) const
{
    if (!m_p) return FALSE;
    BSTR path = SysAllocString(pwszPath);
    if (!path) return FALSE;
    HRESULT hr = m_p->selectNodes(path, out.Out());
    SysFreeString(path);
    return SUCCEEDED(hr) && !out.IsNull();
}

BOOL CBrimpadNode::Children(CBrimpadNodeList& out) const
{
    return m_p && SUCCEEDED(m_p->get_childNodes(out.Out())) && !out.IsNull();
}

CBrimpadNode CBrimpadNode::FirstChild() const
{
    IXMLDOMNode* pChild = NULL;
    if (!m_p || FAILED(m_p->get_firstChild(&pChild))) return CBrimpadNode();
    return Adopt(pChild);
}

long CBrimpadNodeList::Count() const
{
    long n = 0;
    if (m_list.IsNull() || FAILED(m_list->get_length(&n)) || n < 0) return 0;
    return n;
}

CBrimpadNode CBrimpadNodeList::Item(long i) const
{
    IXMLDOMNode* p = NULL;
    if (m_list.IsNull() || FAILED(m_list->get_item(i, &p))) return CBrimpadNode();
    return CBrimpadNode::Adopt(p);
}
