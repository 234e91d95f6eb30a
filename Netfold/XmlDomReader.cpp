#include "XmlDomReader.h"

#include <new>

#include "XmlDomLoader.h"
#include "XmlStartTags.h"

namespace {

CString ToAnsi(BSTR b)
{
    return WideToAnsi(b, (int)SysStringLen(b));
}

// A text or attribute node's text: its value where the DOM's whitespace
// rules cannot change it (one call, no walk), else the DOM's text.
void NodeText(IXMLDOMNode* pNode, CBstr& out)
{
    if (!KeptNodeValue(pNode, out)) pNode->get_text(out.Out());
}

bool CopyAttributes(IXMLDOMNode* pDom, CXmlNode* pNode)
{
    CComPtr<IXMLDOMNamedNodeMap> attrs;
    if (FAILED(pDom->get_attributes(attrs.Out())) || attrs.IsNull()) return true;
    // By index: the map's own cursor leaves out the namespace declarations.
    long nCount = 0;
    if (FAILED(attrs->get_length(&nCount))) return true;
    for (long i = 0; i < nCount; ++i) {
        CComPtr<IXMLDOMNode> attr;
        if (FAILED(attrs->get_item(i, attr.Out())) || attr.IsNull()) continue;
        CBstr name;
        CBstr value;
        attr->get_nodeName(name.Out());
        NodeText(attr.Get(), value);
        if (!pNode->AppendAttribute(ToAnsi(name.Get()), ToAnsi(value.Get()))) return false;
    }
    return true;
}

// pTags: which elements may carry attributes, or NULL to ask the DOM for every one.
bool CopyNode(IXMLDOMNode* pDom, CXmlNode* pParent, CXmlNode* pNode, int nDepth, CXmlStartTags* pTags)
{
    if (nDepth >= CXmlDomReader::kMaxDepth) return false;
    pNode->m_pParent = pParent;
    CBstr name;
    pDom->get_baseName(name.Out());
    pNode->m_strName = ToAnsi(name.Get());
    if ((!pTags || pTags->MayHaveAttributes(pNode->m_strName)) && !CopyAttributes(pDom, pNode)) return false;

    CComPtr<IXMLDOMNode> child;
    pDom->get_firstChild(child.Out());
    while (!child.IsNull()) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            CXmlNode* pChild = new (std::nothrow) CXmlNode;
            if (!pChild) return false;
            pNode->AppendChild(pChild);
            if (!CopyNode(child.Get(), pNode, pChild, nDepth + 1, pTags)) return false;
        } else if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
            CBstr text;
            NodeText(child.Get(), text);
            pNode->m_strText = ToAnsi(text.Get());
        }
        CComPtr<IXMLDOMNode> next;
        child->get_nextSibling(next.Out());
        child.Attach(next.Detach());
    }
    return true;
}

}  // namespace

CXmlNode* CXmlDomReader::Load(const CString& strText)
{
    if (strText.IsEmpty()) return nullptr;
    // Joins the thread to COM for one reading and leaves again, so a caller
    // that had not initialised COM is served and one that had keeps its
    // state. RPC_E_CHANGED_MODE: the thread is already in the other
    // apartment model, where COM is just as usable.
    CComApartment apartment;
    if (!apartment.Joined() && apartment.Result() != RPC_E_CHANGED_MODE) return nullptr;
    // Every COM object is released before the apartment is left.
    CXmlNode* pRoot = nullptr;
    {
        CComPtr<IXMLDOMDocument> doc;
        if (!CXmlDomLoader::Load(strText, strText.GetLength(), doc)) return nullptr;
        CComPtr<IXMLDOMElement> element;
        if (FAILED(doc->get_documentElement(element.Out())) || element.IsNull()) return nullptr;
        CXmlStartTags tags;
        const bool bHints = tags.Scan(strText, strText.GetLength());
        pRoot = new (std::nothrow) CXmlNode;
        if (!pRoot) return nullptr;
        bool bCopied = CopyNode(element.Get(), nullptr, pRoot, 0, bHints ? &tags : nullptr);
        if (bCopied && bHints && !tags.AllMatched()) {
            // The text's tags and the DOM's elements fell out of step, so an
            // attribute may have been passed over: copy again, asking the
            // DOM for every element.
            delete pRoot;
            pRoot = new (std::nothrow) CXmlNode;
            if (!pRoot) return nullptr;
            bCopied = CopyNode(element.Get(), nullptr, pRoot, 0, nullptr);
        }
        if (!bCopied) {
            delete pRoot;
            pRoot = nullptr;
        }
    }
    return pRoot;
}
