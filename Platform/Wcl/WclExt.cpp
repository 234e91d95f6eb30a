/*
 * Fills in an extension DLL's module record, from which a CDynLinkLibrary then copies the handles,
 * so initialisation comes first; that object keeps the module's resources in the chain until it is
 * deleted.
 */
#include "WclExt.h"
#include "WclModule.h"

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
    if (!hModule) return FALSE;
    // A repeated call succeeds only for the same module and leaves pLibrary untouched.
    if (state.bInitialized) return state.hModule == hModule;
    state.hModule = hModule;
    state.hResource = hModule;
    state.pLibrary = nullptr;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    if (!state.bInitialized) return;
    delete state.pLibrary;  // leaves the resource chain
    state.pLibrary = nullptr;
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_pState(&state)
{
    WclAddResourceModule(m_hResource);
    if (!state.pLibrary) state.pLibrary = this;
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    WclRemoveResourceModule(m_hResource);
    if (m_pState && m_pState->pLibrary == this) m_pState->pLibrary = nullptr;
}
