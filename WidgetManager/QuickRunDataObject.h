// CQuickRunDataObject: what a quick-run button hands to the shell when it is
// dragged off the bar: the entry's file as CF_HDROP, and a one-byte block in
// the launcher's private format that tells a drop target of our own that the
// drag came from the bar. The object owns both blocks and hands out copies.
#pragma once
#include "Wcl.h"

#include <objidl.h>

class CQuickRunDataObject : public IDataObject {
public:
    // A reference count of 1; NULL when a block cannot be made.
    static CQuickRunDataObject* Create(LPCSTR pszPath, CLIPFORMAT cfMarker);

    // A movable, shared, zero-filled block: the DROPFILES header (files at
    // offset 20, narrow names), the path and two terminating NULs.
    static HGLOBAL MakeHDrop(LPCSTR pszPath);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP GetDataHere(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP QueryGetData(FORMATETC* pFormat) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut) override;
    STDMETHODIMP SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL bRelease) override;
    STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) override;
    STDMETHODIMP DAdvise(FORMATETC* pFormat, DWORD advf, IAdviseSink* pSink, DWORD* pdwConnection) override;
    STDMETHODIMP DUnadvise(DWORD dwConnection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** ppEnum) override;

private:
    CQuickRunDataObject(HGLOBAL hDrop, HGLOBAL hMarker, CLIPFORMAT cfMarker);
    virtual ~CQuickRunDataObject();
    CQuickRunDataObject(const CQuickRunDataObject&) = delete;
    CQuickRunDataObject& operator=(const CQuickRunDataObject&) = delete;

    // Index 0 (CF_HDROP) or 1 (the marker) of the format, or -1.
    int FindFormat(const FORMATETC* pFormat) const;

    LONG m_nRefs;
    HGLOBAL m_hBlocks[2];
    FORMATETC m_formats[2];
};
