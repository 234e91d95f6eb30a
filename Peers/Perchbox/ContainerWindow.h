// The container's own hidden top-level window: it reports its widget to the
// launcher bar, follows the launcher's broadcasts (login state with the
// user id read from the shared memory under the widget's event; closing,
// at which it saves the widget into ExecutingWidgets), takes the running
// count, starts a new container for ID_WIDGET_NEW and relays a close-all.
#pragma once
#include "HostedWidget.h"

#include <string>

struct ContainerOptions {
    std::string name;
    std::string identifier;
    std::string userId;
    // PERCHBOX_HOLD_EVENT_MS: after a login broadcast the widget's event is
    // kept this much longer before the shared memory is read; -1 keeps it
    // from the start for the container's whole life.
    int holdEventMs = 0;
    // PERCHBOX_REPORT_DELAY_MS: pause before the started report.
    int reportDelayMs = 0;
    // PERCHBOX_MALFORMED: reports sent before the real started report.
    std::string malformed;
};

class CContainerWindow {
public:
    CContainerWindow(IHostedWidget* pWidget, const ContainerOptions& options);
    ~CContainerWindow();

    BOOL Create();
    HWND GetHwnd() const { return m_hWnd; }

    // The malformed reports asked for, then the started report.
    void ReportStarted();
    void ReportEnded();
    // The launcher said it is closing; the widget is saved and gone.
    bool EndedByLauncher() const { return m_bLauncherClosed; }

    // Writes the widget into ExecutingWidgets as the launcher's next start
    // restarts it ("setting:"); the file's path, or "" when it could not be
    // written.
    std::string SaveToExecutingFolder();

    // The folder of saved widgets beside the program, with its backslash.
    static std::string ExecutingFolder();

private:
    CContainerWindow(const CContainerWindow&) = delete;
    CContainerWindow& operator=(const CContainerWindow&) = delete;

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnManagerMsg(WPARAM wParam, LPARAM lParam);
    void OnLoggedIn();
    void OnHoldTimer();
    void OnLauncherClosing();
    LRESULT OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds);
    void OnNewWidget();
    void OnCloseAll(WPARAM wParam, LPARAM lParam);
    void ReadSharedUserId();
    void SendMalformed(const std::string& kind);
    BOOL SendReport(ULONG_PTR dwKind, const void* pData, DWORD cbData);
    void FillRecord(struct RUNNING_WIDGET_INFO* pInfo) const;
    HANDLE CreateWidgetEvent() const;

    IHostedWidget* m_pWidget;
    ContainerOptions m_options;
    HWND m_hWnd;
    UINT m_uManagerMsg;
    // The widget's event while it is busy with the shared memory.
    HANDLE m_hBusyEvent;
    bool m_bLauncherClosed;
};
