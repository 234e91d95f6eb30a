// CQuickRunDropSource: the source side of dragging a quick-run button off
// the bar: the drag goes on while the left button is held, Escape cancels
// it, and the shell's own cursors are used.
#pragma once
#include "Wcl.h"

#include <oleidl.h>

class CQuickRunDropSource : public IDropSource {
public:
    CQuickRunDropSource() : m_nRefs(1) {}
    virtual ~CQuickRunDropSource() {}
    CQuickRunDropSource(const CQuickRunDropSource&) = delete;
    CQuickRunDropSource& operator=(const CQuickRunDropSource&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP QueryContinueDrag(BOOL bEscapePressed, DWORD grfKeyState) override;
    STDMETHODIMP GiveFeedback(DWORD dwEffect) override;

private:
    LONG m_nRefs;
};
