// vexo_testwidget.dll: gives the search widget's row of the table the test
// widget while it is loaded, so a host reaches it through the real factories.
#include "TestWidget.h"
#include "WidgetFactory.h"
#include "WidgetSummarry.h"

namespace {

const int kRow = 4;
PFN_CREATE_WIDGET g_pfnBefore = NULL;

CAbsWidget* CreateHostedWidget()
{
    CTestWidget* pWidget = new CTestWidget(CWidgetSummarry::GetWidgetName(kRow));
    pWidget->m_strWidgetID = CWidgetSummarry::GetWidgetID(kRow);
    pWidget->m_nBlockValue = 4321;
    return pWidget;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_pfnBefore = CWidgetFactory::SetCreator(kRow, &CreateHostedWidget);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        CWidgetFactory::SetCreator(kRow, g_pfnBefore);
    }
    return TRUE;
}
