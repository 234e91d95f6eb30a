#include "XmlDomReader.h"

#include <memory>
#include <new>
#include <objbase.h>
#include <objsafe.h>
#include <msxml2.h>
#include <oleauto.h>

namespace {

// {F6D90F11-9C73-11D3-B32E-00C04F990BB4}
const CLSID kClsidDomDocument = {0xF6D90F11, 0x9C73, 0x11D3,
                                 {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2,
                             {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2,
                              {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidObjectSafety = {0xCB5BDC81, 0x93C1, 0x11CF,
                              {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

template <class T>
class ComRef {
public:
    ComRef() : m_p(NULL) {}
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    void Reset()
    {
        if (m_p) m_p->Release();
        m_p = NULL;
    }
    T** Out()
    {
        Reset();
        return &m_p;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    void Swap(ComRef& other)
    {
        T* p = m_p;
        m_p = other.m_p;
        other.m_p = p;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != NULL; }

private:
    T* m_p;
};

class Bstr {
public:
    Bstr() : m_b(NULL) {}
    explicit Bstr(BSTR b) : m_b(b) {}
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = NULL;
        return &m_b;
    }
    BSTR Get() const { return m_b; }

private:
    BSTR m_b;
};

// Joins the thread to COM for one reading and leaves again, so a caller that
// had not initialised COM is served and one that had keeps its state.
class ComApartment {
public:
    ComApartment() : m_hr(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // RPC_E_CHANGED_MODE: the thread is already in the other apartment
    // model, where COM is just as usable.
    bool Usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_hr;
};

CString ToAnsi(BSTR b)
{
    CString str;
    int nWide = (int)SysStringLen(b);
    if (nWide <= 0) return str;
    int nBytes = WideCharToMultiByte(CP_ACP, 0, b, nWide, NULL, 0, NULL, NULL);
    if (nBytes <= 0) return str;
    LPSTR p = str.GetBufferSetLength(nBytes);
    WideCharToMultiByte(CP_ACP, 0, b, nWide, p, nBytes, NULL, NULL);
    str.ReleaseBuffer(nBytes);
    return str;
}

bool IsSpace(WCHAR c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool StartsWith(const WCHAR* p, const WCHAR* pEnd, const WCHAR* pszPrefix)
{
    for (; *pszPrefix; ++p, ++pszPrefix) {
        if (p >= pEnd || *p != *pszPrefix) return false;
    }
    return true;
}

const WCHAR* FindText(const WCHAR* p, const WCHAR* pEnd, const WCHAR* pszWhat)
{
    for (; p < pEnd; ++p) {
        if (StartsWith(p, pEnd, pszWhat)) return p;
    }
    return NULL;
}

// The text is handed over already converted, so the declared encoding means
// nothing any more; the platform's parser refuses some Korean names for it
// (EUC-KR among them), so the pseudo-attribute is cut out of the declaration.
// Returns the new length.
int DropDeclaredEncoding(WCHAR* pText, int nLen)
{
    const WCHAR* pEnd = pText + nLen;
    if (!StartsWith(pText, pEnd, L"<?xml") || nLen < 6 || !IsSpace(pText[5])) return nLen;
    const WCHAR* pDeclEnd = FindText(pText + 5, pEnd, L"?>");
    if (!pDeclEnd) return nLen;
    const WCHAR* p = pText + 5;
    while (p < pDeclEnd) {
        const WCHAR* pSpace = p;
        while (p < pDeclEnd && IsSpace(*p)) ++p;
        if (p == pSpace) {
            ++p;
            continue;
        }
        if (!StartsWith(p, pDeclEnd, L"encoding")) continue;
        const WCHAR* q = p + 8;
        while (q < pDeclEnd && IsSpace(*q)) ++q;
        if (q >= pDeclEnd || *q != L'=') continue;
        ++q;
        while (q < pDeclEnd && IsSpace(*q)) ++q;
        if (q >= pDeclEnd || (*q != L'"' && *q != L'\'')) continue;
        WCHAR quote = *q++;
        while (q < pDeclEnd && *q != quote) ++q;
        if (q >= pDeclEnd) return nLen;
        ++q;
        // Cut from the blank before the name through the closing quote.
        int nCut = (int)(q - pSpace);
        WCHAR* pDst = pText + (pSpace - pText);
        memmove(pDst, q, (size_t)(pEnd - q) * sizeof(WCHAR));
        return nLen - nCut;
    }
    return nLen;
}

// Document type declarations are refused outright: they are the door to
// external entities and to entity expansion bombs, and the replies read
// here never carry one.
bool DeclaresDocumentType(const WCHAR* p, const WCHAR* pEnd)
{
    while (p < pEnd) {
        if (IsSpace(*p) || *p == 0xFEFF) {
            ++p;
        } else if (StartsWith(p, pEnd, L"<!--")) {
            const WCHAR* pClose = FindText(p + 4, pEnd, L"-->");
            if (!pClose) return false;
            p = pClose + 3;
        } else if (StartsWith(p, pEnd, L"<?")) {
            const WCHAR* pClose = FindText(p + 2, pEnd, L"?>");
            if (!pClose) return false;
            p = pClose + 2;
        } else {
            // Any other markup declaration before the document element.
            return StartsWith(p, pEnd, L"<!");
        }
    }
    return false;
}

// The text in UTF-16, ready for the parser; NULL when it is refused or
// memory ran out.
BSTR PrepareText(const CString& strText)
{
    int nBytes = strText.GetLength();
    if (nBytes <= 0) return NULL;
    int nWide = MultiByteToWideChar(CP_ACP, 0, strText, nBytes, NULL, 0);
    if (nWide <= 0) return NULL;
    std::unique_ptr<WCHAR[]> pWide(new (std::nothrow) WCHAR[(size_t)nWide + 1]);
    if (!pWide) return NULL;
    MultiByteToWideChar(CP_ACP, 0, strText, nBytes, pWide.get(), nWide);
    pWide[(size_t)nWide] = 0;
    nWide = DropDeclaredEncoding(pWide.get(), nWide);
    if (DeclaresDocumentType(pWide.get(), pWide.get() + nWide)) return NULL;
    return SysAllocStringLen(pWide.get(), (UINT)nWide);
}

bool CreateDocument(ComRef<IXMLDOMDocument>& doc)
{
    const DWORD ctx = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;
    if (SUCCEEDED(CoCreateInstance(kClsidDomDocument, NULL, ctx, kIidDomDocument, doc.OutVoid())) &&
        doc)
        return true;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid))) return false;
    return SUCCEEDED(CoCreateInstance(clsid, NULL, ctx, kIidDomDocument, doc.OutVoid())) && doc;
}

void SetBoolProperty(IXMLDOMDocument2* pDoc2, const WCHAR* pszName, bool bValue)
{
    Bstr name(SysAllocString(pszName));
    if (!name.Get()) return;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    V_BOOL(&v) = bValue ? VARIANT_TRUE : VARIANT_FALSE;
    pDoc2->setProperty(name.Get(), v);
}

// Loading must never reach outside the text: no external entities, no
// document type definitions, and the document stays in its safe mode for
// untrusted data.
void ConfigureDocument(IXMLDOMDocument* pDoc)
{
    pDoc->put_async(VARIANT_FALSE);
    pDoc->put_resolveExternals(VARIANT_FALSE);
    pDoc->put_validateOnParse(VARIANT_FALSE);
    ComRef<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(pDoc->QueryInterface(kIidDomDocument2, doc2.OutVoid())) && doc2) {
        SetBoolProperty(doc2.Get(), L"ProhibitDTD", true);
        SetBoolProperty(doc2.Get(), L"ResolveExternals", false);
    }
    ComRef<IObjectSafety> safety;
    if (SUCCEEDED(pDoc->QueryInterface(kIidObjectSafety, safety.OutVoid())) && safety) {
        DWORD dwSupported = 0;
        DWORD dwEnabled = 0;
        if (SUCCEEDED(safety->GetInterfaceSafetyOptions(kIidDomDocument, &dwSupported,
                                                        &dwEnabled)))
            safety->SetInterfaceSafetyOptions(kIidDomDocument, dwSupported, dwSupported);
    }
}

bool CopyAttributes(IXMLDOMNode* pDom, CXmlNode* pNode)
{
    ComRef<IXMLDOMNamedNodeMap> attrs;
    if (FAILED(pDom->get_attributes(attrs.Out())) || !attrs) return true;
    long nCount = 0;
    if (FAILED(attrs->get_length(&nCount))) return true;
    for (long i = 0; i < nCount; ++i) {
        ComRef<IXMLDOMNode> attr;
        if (FAILED(attrs->get_item(i, attr.Out())) || !attr) continue;
        Bstr name;
        Bstr value;
        attr->get_nodeName(name.Out());
        attr->get_text(value.Out());
        if (!pNode->AppendAttribute(ToAnsi(name.Get()), ToAnsi(value.Get()))) return false;
    }
    return true;
}

bool CopyNode(IXMLDOMNode* pDom, CXmlNode* pParent, CXmlNode* pNode, int nDepth)
{
    if (nDepth >= CXmlDomReader::kMaxDepth) return false;
    pNode->m_pParent = pParent;
    Bstr name;
    pDom->get_baseName(name.Out());
    pNode->m_strName = ToAnsi(name.Get());
    if (!CopyAttributes(pDom, pNode)) return false;

    ComRef<IXMLDOMNode> child;
    pDom->get_firstChild(child.Out());
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            CXmlNode* pChild = new (std::nothrow) CXmlNode;
            if (!pChild) return false;
            pNode->AppendChild(pChild);
            if (!CopyNode(child.Get(), pNode, pChild, nDepth + 1)) return false;
        } else if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
            Bstr text;
            child->get_text(text.Out());
            pNode->m_strText = ToAnsi(text.Get());
        }
        ComRef<IXMLDOMNode> next;
        child->get_nextSibling(next.Out());
        child.Swap(next);
    }
    return true;
}

}  // namespace

CXmlNode* CXmlDomReader::Load(const CString& strText)
{
    Bstr text(PrepareText(strText));
    if (!text.Get()) return NULL;

    ComApartment apartment;
    if (!apartment.Usable()) return NULL;
    // Every COM object is released before the apartment is left.
    CXmlNode* pRoot = NULL;
    {
        ComRef<IXMLDOMDocument> doc;
        if (!CreateDocument(doc)) return NULL;
        ConfigureDocument(doc.Get());
        VARIANT_BOOL bLoaded = VARIANT_FALSE;
        if (FAILED(doc->loadXML(text.Get(), &bLoaded)) || bLoaded != VARIANT_TRUE) return NULL;
        ComRef<IXMLDOMElement> element;
        if (FAILED(doc->get_documentElement(element.Out())) || !element) return NULL;
        pRoot = new (std::nothrow) CXmlNode;
        if (!pRoot) return NULL;
        if (!CopyNode(element.Get(), NULL, pRoot, 0)) {
            delete pRoot;
            pRoot = NULL;
        }
    }
    return pRoot;
}
