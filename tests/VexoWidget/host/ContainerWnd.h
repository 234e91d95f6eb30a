// The container's own window: the widget's notify window. It takes the
// widget's requests (another instance, close all), the launcher's count of
// open widgets (copy-data 4) and the launcher's broadcast (closing, login).
#pragma once
#include "WidgetLibrary.h"

#define VEXO_HOST_CLASS "VexoHostContainer"

class CContainerWnd : public CWnd {
public:
    CContainerWnd(CWidgetLibrary& library, const CString& strStateFile);

    BOOL CreateContainer();
    void SetWidget(CAbsWidget* pWidget) { m_pWidget = pWidget; }

    // The name in a close-all block, after checking that it is a block of
    // this process's heap of the announced size; the block is freed then.
    // FALSE (nothing freed) for anything else.
    static BOOL TakeCloseAllName(WPARAM wParam, LPARAM lParam, CString& strName);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg LRESULT OnCloseAll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnManagerMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SaveState();

    CWidgetLibrary& m_library;
    CString m_strStateFile;
    CAbsWidget* m_pWidget;
};
