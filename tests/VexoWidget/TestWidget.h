// A widget of the tests: the base class with a name the test chooses, a
// 4-byte own block (a number) and a record of the hooks the base called.
#pragma once
#include "AbsWidget.h"

class CTestWidget : public CAbsWidget {
public:
    explicit CTestWidget(LPCSTR pszName = "테스트위젯");

    CString GetWidgetID() override { return m_strWidgetID; }
    CString GetWidgetName() override { return m_strName; }
    CString GetWidgetVersion() override { return CString("1.00.00.01"); }
    BOOL GetWidgetLoginState() override { return FALSE; }
    void SaveWidgetSetting(void** ppBlock, int& nSize) override;
    void LoadWidgetSetting(void* pBlock, int& nSize) override;
    BOOL ComposeofSubMenu(CMenu* pPopup) override;

    // The base's protected parts, for the tests.
    using CAbsWidget::BuildPopupMenu;
    using CAbsWidget::MakeCloseAllBuffer;
    using CAbsWidget::TrackMouse;
    BOOL MenuOpen() const { return m_bMenuOpen; }
    BOOL TrackMouseResult() const { return m_bTrackMouse; }
    HWND NotifyWnd() const { return m_hNotifyWnd; }
    HWND ButtonWnd(int nID) const;

    CString m_strName;
    CString m_strWidgetID;
    int m_nBlockValue;    // what the own block carries
    int m_nLoadedBlocks;  // blocks of the right size that were applied
    int m_nComposeCalls;
};
