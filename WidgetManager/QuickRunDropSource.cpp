/*
 * Steers a drag from its source and keeps its own reference count, which starts at 1 for the
 * creator; the last Release deletes the object.
 */
#include "QuickRunDropSource.h"

STDMETHODIMP CQuickRunDropSource::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
        *ppv = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CQuickRunDropSource::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRefs);
}

STDMETHODIMP_(ULONG) CQuickRunDropSource::Release()
{
    const LONG nRefs = InterlockedDecrement(&m_nRefs);
    if (nRefs == 0) delete this;
    return (ULONG)nRefs;
}

STDMETHODIMP CQuickRunDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD grfKeyState)
{
    // Escape is tested first, so it cancels even when the button is let go at the same moment.
    // Other mouse buttons are ignored.
    if (bEscapePressed) return DRAGDROP_S_CANCEL;
    if ((grfKeyState & MK_LBUTTON) == 0) return DRAGDROP_S_DROP;
    return S_OK;
}

STDMETHODIMP CQuickRunDropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}
