#include "ConfirmedSettings.h"

#include "LauncherBar.h"
#include "LauncherSettings.h"

BOOL CConfirmedSettings::Apply(ILauncherBar* pBar, CLauncherSettings* pSettings)
{
    if (!pSettings) return FALSE;
    if (pBar) pBar->SetBarMode((int)pSettings->m_nDeskBar, FALSE);
    // The bar may have changed the word (a dock that failed turns auto-hide
    // off); the store holds what it made of it and is saved after it.
    const BOOL bAutoStart = pSettings->ApplyAutoStart();
    const BOOL bSaved = pSettings->Save();
    return bAutoStart && bSaved;
}
