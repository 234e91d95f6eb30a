/*
 * Gives the tests a concrete widget whose own state is a single int, saved as a 4-byte block and
 * read back from one. Counters record the hook calls, so a test can see what the base class passed
 * on.
 */
#include "TestWidget.h"

#include <string.h>

CTestWidget::CTestWidget(LPCSTR pszName)
    : m_strName(pszName),
      m_strWidgetID("{00000000-1111-2222-3333-444444444444}"),
      m_nBlockValue(7),
      m_nLoadedBlocks(0),
      m_nComposeCalls(0)
{
}

void CTestWidget::SaveWidgetSetting(void** ppBlock, int& nSize)
{
    // The caller receives ownership and frees it with delete[] as BYTE.
    BYTE* pBlock = new BYTE[sizeof(int)];
    memcpy(pBlock, &m_nBlockValue, sizeof(int));
    *ppBlock = pBlock;
    nSize = (int)sizeof(int);
}

void CTestWidget::LoadWidgetSetting(void* pBlock, int& nSize)
{
    if (nSize != (int)sizeof(int)) return;  // a block of another widget or version
    memcpy(&m_nBlockValue, pBlock, sizeof(int));
    ++m_nLoadedBlocks;
}

BOOL CTestWidget::ComposeofSubMenu(CMenu*)
{
    ++m_nComposeCalls;
    return TRUE;
}

// NULL for an id without a button.
HWND CTestWidget::ButtonWnd(int nID) const
{
    switch (nID) {
    case ID_WIDGET_NEW:
        return m_btnNew.m_hWnd;
    case ID_WIDGET_CLOSE:
        return m_btnClose.m_hWnd;
    case ID_WIDGET_OPTION:
        return m_btnOption.m_hWnd;
    case ID_WIDGET_MENU:
        return m_btnMenu.m_hWnd;
    case ID_WIDGET_HIDE:
        return m_btnHide.m_hWnd;
    default:
        return NULL;
    }
}
