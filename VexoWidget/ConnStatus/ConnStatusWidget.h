// CConnStatusWidget: the connection-status widget (row 3 of the widget
// table). One per-pixel-alpha window shows the broadband connection as the
// connection manager reports it, the adapter's receive and send rates, the
// month's usage from the portal and a scrolling note.
//
// Threads: the user-interface thread alone draws and touches the window.
// The throughput thread reads the adapter's counters once a second while the
// connection is up and the ticker thread wakes every 30 ms while the window
// is shown; both hand their work to the window with a posted message and are
// joined (their handles kept) before the client and the window go.
//
// Idle cost: every hand-over of a layered picture costs the system far more
// than drawing the note does (under Wine about 1.5 ms of CPU whatever the
// size of the part that changed), so the ticker is the widget's whole idle
// cost. It therefore runs only while someone can see it: a hidden widget has
// no ticker thread at all and picks the note up where it left it.
#pragma once
#include "AbsWidget.h"
#include "ConnStatusSeams.h"
#include "LayeredBuffer.h"
#include "ThroughputMeter.h"
#include "WclOwners.h"

#include <map>
#include <memory>
#include <vector>

class CXCSMManager;
class CXCSMRelay;
namespace Gdiplus {
class Bitmap;
}

#define CONNW_WIDTH 305
#define CONNW_HEIGHT_EXPANDED 239
#define CONNW_HEIGHT_COLLAPSED 161

// Worker results, posted to the widget's own window.
#define WM_CONNW_SAMPLE (WM_APP + 40)
#define WM_CONNW_TICK (WM_APP + 41)

// The adapter keyword: HKLM (32-bit view), in the widgets' settings key.
#define CONNW_ADAPTER_VALUE "XcmAdapterKeyword"
#define CONNW_DEFAULT_ADAPTER_KEYWORD "Navrel"

class VEXO_API CConnStatusWidget : public CAbsWidget {
public:
    CConnStatusWidget();
    ~CConnStatusWidget() override;

    static CAbsWidget* Create();

    // Before CreateWidget; NULL keeps the system's. The widget does not own them.
    void SetSeams(IConnStatusIfTable* pIfTable, IConnStatusTaskbar* pTaskbar, IConnStatusPresenter* pPresenter);

    BOOL CreateWidget(HWND hNotifyWnd, DWORD dwExStyle, DWORD dwUnused, int x, int y, RECT* pRect) override;
    CString GetWidgetID() override;
    CString GetWidgetName() override;
    CString GetWidgetVersion() override;
    BOOL GetWidgetLoginState() override { return TRUE; }
    void SetNetworkState(int nState) override;
    void SetTransparent(int nAlpha) override;
    BOOL OkWidgetOption(CDialog*) override { return FALSE; }
    void OnButtonClose() override;

    BOOL ConnectXcsm();
    int RequestUsage();
    void Render();
    BOOL HitClick(CPoint pt);
    void SetConnected(DWORD dwConnected);
    void SetSignalLevel(int nLevel);

    // What the widget shows, for whoever checks it.
    BOOL IsExpanded() const { return m_bExpanded; }
    BOOL IsPolling() const { return m_hPollThread.IsValid(); }
    BOOL IsTicking() const { return m_hDrawThread.IsValid(); }
    // How often the throughput thread has woken since the widget was made.
    LONG PollWakeups() const { return m_lPollWakeups; }
    DWORD PollThreadId() const { return m_dwPollThreadId; }
    int GetHover() const { return m_nHover; }
    int GetTickerX() const { return m_nTickerX; }
    // The texts of the last full drawing, in drawing order.
    const std::vector<CString>& DrawnTexts() const { return m_drawnTexts; }
    BOOL HasDrawnText(LPCSTR pszText) const;
    CString GetRxRate() const { return m_strRxRate; }
    CString GetTxRate() const { return m_strTxRate; }
    CXCSMRelay* Relay() const { return m_pRelay.get(); }
    CXCSMManager* Client() const { return m_pXcsm; }

    // The adapter keyword: the setting, or "Navrel".
    static CString ReadAdapterKeyword();

protected:
    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pcds);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnUsageResponse(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnXcsmEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSample(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTick(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCommand(UINT nID);

    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI XcsmThreadProc(LPVOID pParam);
    static DWORD WINAPI DrawThreadProc(LPVOID pParam);

    void PollThroughput();
    void StartPolling();
    void StopPolling();
    void StartTicker();
    void StopTicker();
    void OnMouseAt(CPoint ptClient);
    void StartManager();
    HWND ManagerWindow() const;

    BOOL PrepareBuffers();
    void DrawBackground();
    void DrawTexts();
    void DrawSignal();
    void DrawButtons();
    void DrawTicker();
    void DrawImage(int nID, int x, int y);
    void DrawTextAt(const CString& text, int left, int top, int right, int bottom);
    Gdiplus::Bitmap* Picture(int nID);
    void Present(const RECT* prcDirty);

    // Fields of the widget, in the order its users know them.
    CString m_strProdCd;
    BOOL m_bPolling;
    int m_nTickerX;
    int m_nHover;
    BOOL m_bExpanded;
    CString m_strRxRate;
    CString m_strTxRate;
    int m_nBasicPacketVol;
    int m_nBasicPacketRate;
    int m_nPacketTotalVol;
    int m_nPacketTotalRate;
    int m_nContTotalRate;
    CString m_strProdName;
    CXCSMManager* m_pXcsm;
    BOOL m_bClosing;
    DWORD m_dwConnected;
    int m_nSignal;

    // The counters since the last (re)connection, on the user-interface thread.
    CThroughputMeter m_meter;
    std::unique_ptr<CXCSMRelay> m_pRelay;

    // Worker threads, their stop events and what they hand over.
    CScopedHandle m_hPollThread;
    CScopedHandle m_hPollEvent;
    DWORD m_dwPollThreadId;
    CScopedHandle m_hDrawThread;
    CScopedHandle m_hDrawEvent;
    CString m_strAdapterKeyword;
    CCriticalSection m_sampleLock;
    BOOL m_bSampleReady;
    DWORD m_dwSampleIn;
    DWORD m_dwSampleOut;
    volatile LONG m_lTickPending;
    volatile LONG m_lPollWakeups;

    // Drawing: pictures decoded once; the picture without the note, the
    // picture handed over, and the note's strip.
    CSystemIfTable m_sysIfTable;
    CShellTaskbar m_sysTaskbar;
    CLayeredPresenter m_sysPresenter;
    IConnStatusIfTable* m_pIfTable;
    IConnStatusTaskbar* m_pTaskbar;
    IConnStatusPresenter* m_pPresenter;
    std::map<int, Gdiplus::Bitmap*> m_pictures;
    CLayeredBuffer m_base;
    CLayeredBuffer m_frame;
    CLayeredBuffer m_strip;
    CFont m_font;
    int m_nNoteWidth;
    std::vector<CString> m_drawnTexts;
    BOOL m_bFadedOut;
    BOOL m_bFrameReady;
};
