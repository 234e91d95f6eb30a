#include "XmlDomLoader.h"

#include <limits.h>
#include <memory>
#include <new>
#include <objbase.h>
#include <objsafe.h>
#include <oleauto.h>
#include <wchar.h>

namespace {

// Msxml2.DOMDocument and the interfaces asked of it; not in the toolchain's
// import libraries.
// {F6D90F11-9C73-11D3-B32E-00C04F990BB4}
const CLSID kClsidDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidObjectSafety = {0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

bool IsSpace(WCHAR c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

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
    return nullptr;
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
// external entities and to entity expansion bombs, and the texts read here
// never carry one. Not every DOM honours ProhibitDTD, so such a text never
// reaches it.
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
BSTR PrepareText(LPCSTR pszText, int nBytes)
{
    if (!pszText) return nullptr;
    if (nBytes < 0) nBytes = (int)strlen(pszText);
    if (nBytes <= 0) return nullptr;
    // No byte of the text gives more than one UTF-16 unit, so one conversion
    // into that many serves; the result is cut to what was written.
    CBstr text(SysAllocStringLen(nullptr, (UINT)nBytes));
    if (!text.Get()) return nullptr;
    const int nWide = MultiByteToWideChar(CP_ACP, 0, pszText, nBytes, text.Get(), nBytes);
    if (nWide <= 0) return nullptr;
    const int nKept = DropDeclaredEncoding(text.Get(), nWide);
    if (DeclaresDocumentType(text.Get(), text.Get() + nKept)) return nullptr;
    if (nKept == nBytes) return text.Detach();
    return SysAllocStringLen(text.Get(), (UINT)nKept);
}

bool CreateDocument(CComPtr<IXMLDOMDocument>& doc)
{
    const DWORD ctx = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;
    if (SUCCEEDED(CoCreateInstance(kClsidDomDocument, nullptr, ctx, kIidDomDocument, doc.OutVoid())) && !doc.IsNull())
        return true;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid))) return false;
    return SUCCEEDED(CoCreateInstance(clsid, nullptr, ctx, kIidDomDocument, doc.OutVoid())) && !doc.IsNull();
}

void SetProperty(IXMLDOMDocument2* pDoc2, const WCHAR* pszName, VARIANT& v)
{
    CBstr name(pszName);
    if (name.Get()) pDoc2->setProperty(name.Get(), v);
}

void SetBoolProperty(IXMLDOMDocument2* pDoc2, const WCHAR* pszName, bool bValue)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    V_BOOL(&v) = bValue ? VARIANT_TRUE : VARIANT_FALSE;
    SetProperty(pDoc2, pszName, v);
}

// Loading must never reach outside the text: no external entities, no
// document type definitions, and the document stays in its safe mode for
// untrusted data. Paths given to selectNodes are XPath.
void ConfigureDocument(IXMLDOMDocument* pDoc)
{
    pDoc->put_async(VARIANT_FALSE);
    pDoc->put_resolveExternals(VARIANT_FALSE);
    pDoc->put_validateOnParse(VARIANT_FALSE);
    CComPtr<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(pDoc->QueryInterface(kIidDomDocument2, doc2.OutVoid())) && !doc2.IsNull()) {
        SetBoolProperty(doc2.Get(), L"ProhibitDTD", true);
        SetBoolProperty(doc2.Get(), L"ResolveExternals", false);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(L"XPath");
        if (v.bstrVal) SetProperty(doc2.Get(), L"SelectionLanguage", v);
        VariantClear(&v);
    }
    CComPtr<IObjectSafety> safety;
    if (SUCCEEDED(pDoc->QueryInterface(kIidObjectSafety, safety.OutVoid())) && !safety.IsNull()) {
        DWORD dwSupported = 0;
        DWORD dwEnabled = 0;
        if (SUCCEEDED(safety->GetInterfaceSafetyOptions(kIidDomDocument, &dwSupported, &dwEnabled)))
            safety->SetInterfaceSafetyOptions(kIidDomDocument, dwSupported, dwSupported);
    }
}

}  // namespace

BOOL CXmlDomLoader::Load(LPCSTR pszText, int nLength, CComPtr<IXMLDOMDocument>& doc)
{
    doc.Release();
    CBstr text(PrepareText(pszText, nLength));
    if (!text.Get()) return FALSE;
    CComPtr<IXMLDOMDocument> loaded;
    if (!CreateDocument(loaded)) return FALSE;
    ConfigureDocument(loaded.Get());
    VARIANT_BOOL bLoaded = VARIANT_FALSE;
    if (FAILED(loaded->loadXML(text.Get(), &bLoaded)) || bLoaded != VARIANT_TRUE) return FALSE;
    // However a declaration got past the scan above, it is not read.
    CComPtr<IXMLDOMDocumentType> doctype;
    if (SUCCEEDED(loaded->get_doctype(doctype.Out())) && !doctype.IsNull()) return FALSE;
    doc.Attach(loaded.Detach());
    return TRUE;
}

CString WideToAnsi(LPCWSTR pwsz, int nLength)
{
    CString out;
    if (!pwsz) return out;
    if (nLength < 0) nLength = (int)wcslen(pwsz);
    if (nLength == 0 || nLength > INT_MAX / 2) return out;
    // Nearly every value of a reply is ASCII, which every code page the
    // suite runs under keeps byte for byte: such a text is copied, which
    // spares the system's conversion, the dearest part of reading a value.
    int nAscii = 0;
    while (nAscii < nLength && pwsz[nAscii] < 0x80) ++nAscii;
    if (nAscii == nLength) {
        LPSTR pOut = out.GetBufferSetLength(nLength);
        if (out.GetLength() != nLength) return CString();
        for (int i = 0; i < nLength; ++i) pOut[i] = (char)pwsz[i];
        pOut[nLength] = '\0';
        out.ReleaseBuffer(-1);
        return out;
    }
    // A character of a double-byte code page takes at most two bytes, so one
    // conversion into twice the length serves; only a code page with longer
    // characters needs the length asked first.
    int nMax = nLength * 2;
    LPSTR p = out.GetBufferSetLength(nMax);
    if (out.GetLength() != nMax) return CString();
    int n = WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, p, nMax, nullptr, nullptr);
    if (n <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        nMax = WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, nullptr, 0, nullptr, nullptr);
        if (nMax <= 0) return CString();
        p = out.GetBufferSetLength(nMax);
        if (out.GetLength() != nMax) return CString();
        n = WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, p, nMax, nullptr, nullptr);
    }
    if (n <= 0) return CString();
    p[n] = '\0';
    out.ReleaseBuffer(-1);
    return out;
}

bool TextKeptAsValue(LPCWSTR p, UINT nLen)
{
    if (!p || nLen == 0 || p[0] == L' ' || p[nLen - 1] == L' ') return false;
    for (UINT i = 0; i < nLen; ++i) {
        const WCHAR c = p[i];
        if (c == L'\t' || c == L'\n' || c == L'\r' || c == 0) return false;
        if (c == L' ' && i + 1 < nLen && p[i + 1] == L' ') return false;
    }
    return true;
}

bool KeptNodeValue(IXMLDOMNode* pNode, CBstr& out)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(pNode->get_nodeValue(&v)) || v.vt != VT_BSTR) {
        VariantClear(&v);
        return false;
    }
    CBstr value(v.bstrVal);
    if (!TextKeptAsValue(value.Chars(), value.Length())) return false;
    *out.Out() = value.Detach();
    return true;
}
