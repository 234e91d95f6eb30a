// A plain top-level window in place of a real widget: it shows its name,
// the user id and the running count, takes the widget commands the launcher
// and the container send, and ends the container's loop when it is closed.
#pragma once
#include "HostedWidget.h"

class CPlainWidget : public IHostedWidget {
public:
    CPlainWidget(const char* pszName, const char* pszIdentifier);
    ~CPlainWidget() override;

    BOOL CreateWidget(HWND hNotifyWnd) override;
    HWND GetHwnd() const override { return m_hWnd; }
    void DestroyWidget() override;
    void SetID(const char* pszUserId) override;
    void SetWidgetCount(int nCount) override;
    void SetNetworkState(int nState) override;
    std::string SaveSetting() const override;
    void LoadSetting(const std::string& state) override;
    BOOL TakeCloseAllName(WPARAM wParam, LPARAM lParam, std::string* pName) override;
    BOOL PreTranslate(MSG*) override { return FALSE; }

private:
    CPlainWidget(const CPlainWidget&) = delete;
    CPlainWidget& operator=(const CPlainWidget&) = delete;

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnCommand(UINT nId);
    void OnCloseAll();
    void OnPaint();

    std::string m_name;
    std::string m_identifier;
    std::string m_userId;
    HWND m_hWnd;
    HWND m_hNotifyWnd;
    int m_nCount;
    int m_nNetworkState;
    int m_x;
    int m_y;
    // The last close-all block posted to the container and not yet claimed.
    char* m_pCloseAllBlock;
};
