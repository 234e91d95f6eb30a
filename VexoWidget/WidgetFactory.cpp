/*
 * Makes widgets from a row index, or from a name or GUID text that is first looked up in the
 * widget table, by calling the creator stored for that row. The creators sit in one changeable
 * array, so a replaced creator counts for all later calls. A failed lookup gives -1, which the
 * range check in Create turns into NULL.
 */
#include "WidgetFactory.h"
#include "AbsWidget.h"
#include "ConnStatusWidget.h"
#include "TellholdClient.h"
#include "WidgetSummarry.h"

#include <new>

namespace {

// Has to equal the row count of the table in CWidgetSummarry, because both are addressed by the
// same index.
const int kRows = 6;

// In table order: picture frame, clock, weather, connection status, search,
// media. Each widget's class puts its creator here when it joins the library.
PFN_CREATE_WIDGET g_creators[kRows] = {NULL, NULL, NULL, &CConnStatusWidget::Create, NULL, NULL};

void Log(int nLine, LPCSTR pszTag, LPCSTR pszText, int nNumber)
{
    CTellholdClient::Log("CWidgetFactory", "VexoWidget\\WidgetFactory", nLine, pszTag, pszText, nNumber);
}

}  // namespace

CAbsWidget* CWidgetFactory::Create(int nIndex)
{
    if (nIndex < 0 || nIndex >= kRows) {
        Log(__LINE__, "unknown widget", "", nIndex);
        return NULL;
    }
    if (!g_creators[nIndex]) {
        Log(__LINE__, "widget class not in this build", CWidgetSummarry::GetWidgetName(nIndex), nIndex);
        return NULL;
    }
    return g_creators[nIndex]();
}

PFN_CREATE_WIDGET CWidgetFactory::SetCreator(int nIndex, PFN_CREATE_WIDGET pfnCreate)
{
    if (nIndex < 0 || nIndex >= kRows) return NULL;
    PFN_CREATE_WIDGET pfnOld = g_creators[nIndex];
    g_creators[nIndex] = pfnCreate;
    return pfnOld;
}

CAbsWidget* CAbsWidget::CreateInstanceFromName(CString& strName)
{
    return CWidgetFactory::Create(CWidgetSummarry::FindWidgetIndex(strName));
}

CAbsWidget* CAbsWidget::CreateInstanceFromID(CString& strID)
{
    return CWidgetFactory::Create(CWidgetSummarry::FindWidgetIndexByID(strID));
}
