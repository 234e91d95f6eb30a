// The bar the launcher shows until the skinned launcher bar joins it: a small
// visible window titled "Navrel Launcher" that takes the open and exit
// commands, shows what the main window last told it, and records every call.
// When the environment variable NAVREL_BAR_TRACE names a file, each call is
// also appended to it as one line, so a test in another process can follow.
#pragma once
#include "BarTrace.h"
#include "LauncherBar.h"

class CStandInBar : public ILauncherBar {
public:
    CStandInBar();
    ~CStandInBar() override;

    static ILauncherBar* Create(CMainDlg* pMain);

    BOOL CreateBar() override;
    HWND GetBarHwnd() const override { return m_hWnd; }
    void DestroyBar() override;
    void SetBarMode(int nMode, BOOL bAtCursor) override;
    void SetLoginState(int nState, BOOL bNotify) override;
    void SetRssiLevel(int nLevel, BOOL bStore) override;
    void SetNetworkState(DWORD dwTick) override;
    void SetStatusText(CString strText) override;
    void SetStripStarting(BOOL bStarting) override;

    // Every call so far, one line each ("SetRssiLevel 17 1").
    const CStringArray& Calls() const { return m_trace.Calls(); }

private:
    CStandInBar(const CStandInBar&) = delete;
    CStandInBar& operator=(const CStandInBar&) = delete;

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnOpen();
    void Record(LPCSTR pszLine);

    HWND m_hWnd;
    CBarTrace m_trace;
    int m_nRssi;
    DWORD m_dwTick;
    int m_nLogin;
    CString m_strStatus;
};
