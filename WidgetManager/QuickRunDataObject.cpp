/*
 * Implements a read-only COM data object with two fixed formats, a file drop and a marker. Create
 * builds both memory blocks and passes them to the object, which keeps them unchanged until its
 * last Release. GetData and QueryGetData both choose a block through FindFormat, and m_hBlocks and
 * m_formats share the same index. Requests to store data or to be told of changes are refused.
 */
#include "QuickRunDataObject.h"

#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

#include <new>

namespace {

// Hands out a copy, so the receiver's ReleaseStgMedium never frees ours.
HGLOBAL CopyBlock(HGLOBAL hSource)
{
    // GlobalSize may report more than was asked for at allocation; the copy takes the whole size,
    // so nothing is cut off.
    const SIZE_T nSize = GlobalSize(hSource);
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nSize);
    if (hCopy == NULL) return NULL;
    const void* pSource = GlobalLock(hSource);
    void* pCopy = GlobalLock(hCopy);
    if (pSource && pCopy) memcpy(pCopy, pSource, nSize);
    if (pCopy) GlobalUnlock(hCopy);
    if (pSource) GlobalUnlock(hSource);
    // If either lock failed the copy holds no valid data, so it is freed rather than handed out.
    if (pSource == NULL || pCopy == NULL) {
        GlobalFree(hCopy);
        return NULL;
    }
    return hCopy;
}

FORMATETC HGlobalFormat(CLIPFORMAT cf)
{
    FORMATETC format = {cf, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return format;
}

}  // namespace

HGLOBAL CQuickRunDataObject::MakeHDrop(LPCSTR pszPath)
{
    if (pszPath == NULL) return NULL;
    const SIZE_T nLength = strlen(pszPath);
    // Header (20) + the path + the NUL that ends it + the NUL that ends the list.
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, nLength + 22);
    if (hDrop == NULL) return NULL;
    BYTE* pBytes = (BYTE*)GlobalLock(hDrop);
    if (pBytes == NULL) {
        GlobalFree(hDrop);
        return NULL;
    }
    DROPFILES* pHeader = (DROPFILES*)pBytes;
    // pFiles is the offset from the block's start to the first path, and fWide FALSE says that the
    // path is in single-byte characters.
    pHeader->pFiles = sizeof(DROPFILES);
    pHeader->fWide = FALSE;
    // The terminator isn't copied, because the zero-filled block already supplies both NULs. A
    // path of 8 characters makes a block of 30 bytes: the path fills 20 to 27 and the NULs are 28
    // and 29.
    memcpy(pBytes + sizeof(DROPFILES), pszPath, nLength);
    GlobalUnlock(hDrop);
    return hDrop;
}

CQuickRunDataObject* CQuickRunDataObject::Create(LPCSTR pszPath, CLIPFORMAT cfMarker)
{
    HGLOBAL hDrop = MakeHDrop(pszPath);
    HGLOBAL hMarker = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 1);
    // Both blocks are attempted before this check, so either may exist without the other. A marker
    // format of 0 is refused too, since that is what a failed format registration returns.
    if (hDrop == NULL || hMarker == NULL || cfMarker == 0) {
        if (hDrop) GlobalFree(hDrop);
        if (hMarker) GlobalFree(hMarker);
        return NULL;
    }
    CQuickRunDataObject* pObject = new (std::nothrow) CQuickRunDataObject(hDrop, hMarker, cfMarker);
    // The blocks pass to the object only when it exists; until then they must be freed here.
    if (pObject == NULL) {
        GlobalFree(hDrop);
        GlobalFree(hMarker);
    }
    return pObject;
}

CQuickRunDataObject::CQuickRunDataObject(HGLOBAL hDrop, HGLOBAL hMarker, CLIPFORMAT cfMarker) : m_nRefs(1)
{
    m_hBlocks[0] = hDrop;
    m_hBlocks[1] = hMarker;
    m_formats[0] = HGlobalFormat(CF_HDROP);
    m_formats[1] = HGlobalFormat(cfMarker);
}

CQuickRunDataObject::~CQuickRunDataObject()
{
    for (HGLOBAL hBlock : m_hBlocks) GlobalFree(hBlock);
}

STDMETHODIMP CQuickRunDataObject::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CQuickRunDataObject::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRefs);
}

// The count is taken from the decrement itself and kept in a local, because m_nRefs can't be read
// once the object is deleted and another thread may change it before that.
STDMETHODIMP_(ULONG) CQuickRunDataObject::Release()
{
    const LONG nRefs = InterlockedDecrement(&m_nRefs);
    if (nRefs == 0) delete this;
    return (ULONG)nRefs;
}

int CQuickRunDataObject::FindFormat(const FORMATETC* pFormat) const
{
    if (pFormat == NULL) return -1;
    for (int i = 0; i < 2; ++i) {
        // tymed is a bit mask, so a caller that accepts several media matches as long as
        // TYMED_HGLOBAL is among them. lindex and ptd are not compared.
        if (pFormat->cfFormat == m_formats[i].cfFormat && (pFormat->tymed & TYMED_HGLOBAL) &&
            pFormat->dwAspect == DVASPECT_CONTENT)
            return i;
    }
    return -1;
}

STDMETHODIMP CQuickRunDataObject::GetData(FORMATETC* pFormat, STGMEDIUM* pMedium)
{
    if (pMedium == NULL) return E_POINTER;
    const int i = FindFormat(pFormat);
    if (i < 0) return DV_E_FORMATETC;
    HGLOBAL hCopy = CopyBlock(m_hBlocks[i]);
    if (hCopy == NULL) return E_OUTOFMEMORY;
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = hCopy;
    // With no release object set, ReleaseStgMedium frees the block itself, which is why it must be
    // a copy.
    pMedium->pUnkForRelease = NULL;
    return S_OK;
}

STDMETHODIMP CQuickRunDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQuickRunDataObject::QueryGetData(FORMATETC* pFormat)
{
    return FindFormat(pFormat) >= 0 ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP CQuickRunDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut)
{
    // COM asks for a NULL ptd here even when the call is not implemented.
    if (pOut) pOut->ptd = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP CQuickRunDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQuickRunDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum)
{
    if (ppEnum == NULL) return E_POINTER;
    *ppEnum = NULL;
    // Only the formats that can be read are listed; the set direction is refused, in line with
    // SetData.
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    return SHCreateStdEnumFmtEtc(2, m_formats, ppEnum);
}

STDMETHODIMP CQuickRunDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CQuickRunDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CQuickRunDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}
