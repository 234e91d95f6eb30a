#include "BrimpadDom.h"

#include <wchar.h>
#include <stdlib.h>

CBrimpadNode::CBrimpadNode(IXMLDOMNode* p) : m_p(p), m_nName(NAME_UNKNOWN)
{
    if (m_p) m_p->AddRef();
}

CBrimpadNode::CBrimpadNode(const CBrimpadNode& src) : m_p(src.m_p), m_nName(NAME_UNKNOWN)
{
    if (m_p) m_p->AddRef();
}

CBrimpadNode& CBrimpadNode::operator=(const CBrimpadNode& src)
{
    if (src.m_p) src.m_p->AddRef();
    if (m_p) m_p->Release();
    m_p = src.m_p;
    m_nName = NAME_UNKNOWN;
    m_name.Free();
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
    if (m_nName == NAME_KNOWN) return true;
    DOMNodeType t = NODE_INVALID;
    return m_p && SUCCEEDED(m_p->get_nodeType(&t)) && t == NODE_ELEMENT;
}

LPCWSTR CBrimpadNode::ElementBaseName() const
{
    if (m_nName == NAME_UNKNOWN) {
        m_nName = NAME_NONE;
        if (IsElement() && SUCCEEDED(m_p->get_baseName(m_name.Out())) && m_name.Get()) m_nName = NAME_KNOWN;
    }
    return m_nName == NAME_KNOWN ? m_name.Get() : nullptr;
}

bool CBrimpadNode::NameIs(LPCWSTR pwszName) const
{
    LPCWSTR pwszOwn = ElementBaseName();
    return pwszOwn && wcscmp(pwszOwn, pwszName) == 0;
}

CString CBrimpadNode::BaseName() const
{
    CBstr name;
    if (!m_p || FAILED(m_p->get_baseName(name.Out()))) return CString();
    return WideToAnsi(name.Chars());
}

// Nearly every value the readers take is an element holding one text: its
// value is read from that text node, which spares the DOM's walk of the
// element's subtree. Anything else asks the DOM for the element's text.
bool CBrimpadNode::SingleTextValue(CBstr& out) const
{
    IXMLDOMNode* pChild = nullptr;
    if (FAILED(m_p->get_firstChild(&pChild)) || !pChild) return false;
    CComPtr<IXMLDOMNode> child(pChild);
    DOMNodeType t = NODE_INVALID;
    if (FAILED(child->get_nodeType(&t)) || (t != NODE_TEXT && t != NODE_CDATA_SECTION)) return false;
    IXMLDOMNode* pNext = nullptr;
    if (FAILED(child->get_nextSibling(&pNext))) return false;
    if (pNext) {
        pNext->Release();
        return false;
    }
    return KeptNodeValue(child.Get(), out);
}

BOOL CBrimpadNode::TextWide(CBstr& out) const
{
    if (!m_p) return FALSE;
    if (IsElement() && SingleTextValue(out)) return TRUE;
    return SUCCEEDED(m_p->get_text(out.Out()));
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

// The element's own lookup by name gives the value in one call, where the
// attribute node costs the map, the node and its text; a value the
// whitespace rules might touch is taken from the node as before.
BOOL CBrimpadNode::AttributeWide(LPCWSTR pwszName, CBstr& out) const
{
    if (!m_p || !IsElement()) return FALSE;
    CComPtr<IXMLDOMElement> element;
    CBstr name(pwszName);
    if (name.Get() && SUCCEEDED(m_p->QueryInterface(IID_IXMLDOMElement, element.OutVoid())) && !element.IsNull()) {
        VARIANT v;
        VariantInit(&v);
        if (FAILED(element->getAttribute(name.Get(), &v))) return FALSE;
        if (v.vt != VT_BSTR) {
            VariantClear(&v);
            return FALSE;
        }
        CBstr value(v.bstrVal);
        if (value.Length() == 0 || TextKeptAsValue(value.Chars(), value.Length())) {
            *out.Out() = value.Detach();
            return TRUE;
        }
    }
    CBrimpadNode attr = AttributeNode(pwszName);
    return !attr.IsNull() && attr.TextWide(out);
}

BOOL CBrimpadNode::Attribute(LPCWSTR pwszName, CString& out) const
{
    CBstr value;
    if (!AttributeWide(pwszName, value)) return FALSE;
    out = WideToAnsi(value.Chars(), (int)value.Length());
    return TRUE;
}

int CBrimpadNode::AttributeInt(LPCWSTR pwszName, int nDefault) const
{
    CBstr value;
    if (!AttributeWide(pwszName, value)) return nDefault;
    return (int)wcstol(value.Chars(), nullptr, 10);
}

namespace {

// A path of name steps only: "/" and then names, each a run of characters
// that XPath allows in a name without a prefix. Anything else (axes,
// predicates, wildcards, functions, "//", prefixes) is for the DOM's XPath.
bool IsPlainAbsolutePath(LPCWSTR pwszPath)
{
    if (!pwszPath || pwszPath[0] != L'/') return false;
    for (LPCWSTR p = pwszPath; *p;) {
        if (*p != L'/') return false;
        ++p;
        LPCWSTR pStart = p;
        while (*p && *p != L'/') {
            const WCHAR c = *p;
            const bool bLetter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
            const bool bOther = (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
            if (!bLetter && !(bOther && p > pStart)) return false;
            ++p;
        }
        if (p == pStart) return false;
    }
    return true;
}

}  // namespace

bool CBrimpadNode::MatchesStep(LPCWSTR pwszStep, size_t nLen) const
{
    // XPath's name test without a prefix selects an element whose qualified
    // name is that name and which is in no namespace. The name is compared
    // first: most nodes a path passes fail there, and only a processing
    // instruction could share an element's name.
    CBstr name;
    if (!m_p || FAILED(m_p->get_nodeName(name.Out())) || name.Length() != nLen ||
        wcsncmp(name.Chars(), pwszStep, nLen) != 0) {
        return false;
    }
    if (!IsElement()) return false;
    CBstr uri;
    return SUCCEEDED(m_p->get_namespaceURI(uri.Out())) && uri.Length() == 0;
}

void CBrimpadNode::SelectPath(LPCWSTR pwszPath, bool bFirstOnly, CBrimpadNodeList& out) const
{
    out.HoldNodes();
    IXMLDOMDocument* pDoc = nullptr;
    if (!m_p || FAILED(m_p->get_ownerDocument(&pDoc)) || !pDoc) return;
    CComPtr<IXMLDOMDocument> doc;
    doc.Attach(pDoc);
    // The first step can select only an element child of the document, and
    // the document element is its one element child.
    IXMLDOMElement* pRoot = nullptr;
    if (FAILED(pDoc->get_documentElement(&pRoot)) || !pRoot) return;
    CBrimpadNode root = Adopt(pRoot);
    // Depth-first, children in order: for a path of child steps that is
    // document order, the order XPath gives.
    struct Level {
        CBrimpadNode node;  // the child being looked at on this level
        LPCWSTR pwszStep;
        size_t nLen;
    };
    std::vector<Level> levels;
    auto StepAt = [](LPCWSTR p, size_t* pLen) {
        LPCWSTR pEnd = wcschr(p, L'/');
        *pLen = pEnd ? (size_t)(pEnd - p) : wcslen(p);
        return p;
    };
    size_t nLen = 0;
    LPCWSTR pwszStep = StepAt(pwszPath + 1, &nLen);
    levels.push_back({root, pwszStep, nLen});
    // What follows a node on its level; on the document's level nothing an
    // element step can select.
    auto Next = [&levels](const CBrimpadNode& node) { return levels.size() == 1 ? CBrimpadNode() : node.NextSibling(); };
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.node.IsNull()) {
            levels.pop_back();
            if (!levels.empty()) levels.back().node = Next(levels.back().node);
            continue;
        }
        if (!level.node.MatchesStep(level.pwszStep, level.nLen)) {
            level.node = Next(level.node);
            continue;
        }
        LPCWSTR pwszNext = level.pwszStep + level.nLen;
        if (*pwszNext == L'\0') {
            out.m_nodes.push_back(level.node);
            if (bFirstOnly) return;
            level.node = Next(level.node);
            continue;
        }
        pwszStep = StepAt(pwszNext + 1, &nLen);
        CBrimpadNode first = level.node.FirstChild();
        levels.push_back({first, pwszStep, nLen});
    }
}

CBrimpadNode CBrimpadNode::SelectSingle(LPCWSTR pwszPath) const
{
    if (!m_p) return CBrimpadNode();
    if (IsPlainAbsolutePath(pwszPath)) {
        CBrimpadNodeList found;
        SelectPath(pwszPath, true, found);
        return found.Item(0);
    }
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
    if (IsPlainAbsolutePath(pwszPath)) {
        SelectPath(pwszPath, false, out);
        return TRUE;
    }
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

BOOL CBrimpadNode::FirstChild(CBrimpadNode& out) const
{
    out = CBrimpadNode();
    IXMLDOMNode* pChild = nullptr;
    if (!m_p || FAILED(m_p->get_firstChild(&pChild))) return FALSE;
    out = Adopt(pChild);
    return TRUE;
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
    if (m_bOwnNodes) return (long)m_nodes.size();
    if (m_nCount >= 0) return m_nCount;
    long n = 0;
    if (m_list.IsNull() || FAILED(m_list->get_length(&n)) || n < 0) return 0;
    m_nCount = n;
    return n;
}

CBrimpadNode CBrimpadNodeList::Item(long i) const
{
    if (m_bOwnNodes) return i >= 0 && i < (long)m_nodes.size() ? m_nodes[(size_t)i] : CBrimpadNode();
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
