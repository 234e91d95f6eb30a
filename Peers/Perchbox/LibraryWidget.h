// A widget of the widget library, hosted as its container does: SetID before
// CreateWidget(container window, WS_EX_TOOLWINDOW, 0, -1, -1, NULL), the
// kept record handed to LoadSetting once the window exists, SaveSetting while
// it still exists, and close-all blocks taken only from the process heap.
#pragma once
#include "HostedWidget.h"
#include "WidgetLibrary.h"

#include <memory>
#include <vector>

class CLibraryWidget : public IHostedWidget {
public:
    // Takes the library and the widget it made; the widget goes first.
    CLibraryWidget(std::unique_ptr<CWidgetLibrary> library, CAbsWidget* pWidget);
    ~CLibraryWidget() override;

    BOOL CreateWidget(HWND hNotifyWnd) override;
    HWND GetHwnd() const override;
    void DestroyWidget() override;
    void SetID(const char* pszUserId) override;
    void SetWidgetCount(int nCount) override;
    void SetNetworkState(int nState) override;
    // The record and the bytes of the widget's block, as hexadecimal text.
    std::string SaveSetting() const override;
    // Kept until the window exists; text that is no record is ignored.
    void LoadSetting(const std::string& state) override;
    BOOL TakeCloseAllName(WPARAM wParam, LPARAM lParam, std::string* pName) override;
    BOOL PreTranslate(MSG* pMsg) override;

    // The name in a block of this process's heap of the announced size,
    // freeing the block; FALSE (nothing freed) for anything else.
    static BOOL TakeHeapBlockName(WPARAM wParam, LPARAM lParam, std::string* pName);
    // The record of SaveSetting's text, with the block's bytes in *pExtra
    // (pExtra is left NULL); FALSE for text that is not one.
    static BOOL DecodeState(const std::string& state, _WIDGET_STATE_INFO_* pInfo, std::vector<BYTE>* pExtra);

private:
    CLibraryWidget(const CLibraryWidget&) = delete;
    CLibraryWidget& operator=(const CLibraryWidget&) = delete;

    std::unique_ptr<CWidgetLibrary> m_library;
    CAbsWidget* m_pWidget;
    bool m_bRestore;
    _WIDGET_STATE_INFO_ m_restore;
    std::vector<BYTE> m_restoreExtra;
};
