/*
 * Hosts one widget behind a top-level window that is not shown, and speaks the launcher's message
 * protocol for it. Create makes the window; from then on messages pass through WndProc to
 * OnMessage and its handlers, while reports go to the launcher bar through SendReport. On login
 * the user id is read from shared memory before the widget hears of the new state, and the
 * launcher's closing saves the widget to a file and ends the message loop. The widget is not owned
 * here and must outlive the calls that use it.
 */
#include "ContainerWindow.h"

#include "ContainerProtocol.h"
#include "PeerLog.h"

#include <stdio.h>
#include <string.h>

namespace {

const char kClassName[] = "PerchboxContainer";
// The launcher bar's title (the launcher's LAUNCHER_BAR_TITLE).
const char kBarTitle[] = "Navrel Launcher";
const UINT_PTR kHoldTimer = 1;
// Bounds the wait for the bar, so a bar that hangs delays a report by about five seconds instead
// of blocking the container.
const UINT kReportTimeoutMs = 5000;

std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A path that does not fit is returned cut, with n equal to the buffer size. It is treated as
    // a failure, not used as a wrong path.
    if (n == 0 || n >= sizeof(path)) return std::string();
    return path;
}

}  // namespace

CContainerWindow::CContainerWindow(IHostedWidget* pWidget, const ContainerOptions& options)
    : m_pWidget(pWidget),
      m_options(options),
      m_hWnd(nullptr),
      m_uManagerMsg(RegisterWindowMessageA(MANAGER_WIDGET_MSG_NAME)),
      m_hBusyEvent(nullptr),
      m_bLauncherClosed(false)
{
}

CContainerWindow::~CContainerWindow()
{
    // DestroyWindow sends WM_NCDESTROY while this object still exists, and WndProc clears m_hWnd
    // then.
    if (m_hWnd) DestroyWindow(m_hWnd);
    if (m_hBusyEvent) CloseHandle(m_hBusyEvent);
}

std::string CContainerWindow::ExecutingFolder()
{
    std::string path = ProgramPath();
    size_t slash = path.rfind('\\');
    // The slash is kept: "C:\P\box.exe" gives "C:\P\". Without a program path the result is a
    // relative folder.
    path = (slash == std::string::npos) ? std::string() : path.substr(0, slash + 1);
    return path + EXECUTING_WIDGETS_FOLDER "\\";
}

BOOL CContainerWindow::Create()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    // If the class is already registered in this process the call fails, but the window can still
    // be created from the existing class.
    RegisterClassA(&wc);
    // Top-level (not message-only), so the launcher's broadcasts reach it.
    m_hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "Perchbox", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             wc.hInstance, this);
    // A negative holdEventMs means the event exists from the start and stays until the destructor.
    // Otherwise it is first created at login.
    if (m_hWnd && m_options.holdEventMs < 0) m_hBusyEvent = CreateWidgetEvent();
    return m_hWnd != nullptr;
}

HANDLE CContainerWindow::CreateWidgetEvent() const
{
    char name[64];
    // The process id in the name gives each container process its own event. It is created
    // unsignalled and is not signalled here; the container just opens and closes it.
    _snprintf(name, sizeof(name), WIDGET_EVENT_FORMAT, (int)GetCurrentProcessId());
    name[sizeof(name) - 1] = '\0';
    return CreateEventA(nullptr, FALSE, FALSE, name);
}

void CContainerWindow::FillRecord(RUNNING_WIDGET_INFO* pInfo) const
{
    memset(pInfo, 0, sizeof(*pInfo));
    pInfo->nWidgetID = (INT32)GetCurrentProcessId();
    pInfo->hWidgetWnd = WindowToField(m_pWidget->GetHwnd());
    pInfo->hContainerWnd = WindowToField(m_hWnd);
    // Copying one byte less than the field, over the zeroed record, keeps a terminating zero even
    // when a long name is cut.
    strncpy(pInfo->szWidgetName, m_options.name.c_str(), sizeof(pInfo->szWidgetName) - 1);
    pInfo->bNeedLogin = WidgetNeedsLogin(m_options.name.c_str()) ? 1 : 0;
}

BOOL CContainerWindow::SendReport(ULONG_PTR dwKind, const void* pData, DWORD cbData)
{
    HWND hBar = FindWindowA(nullptr, kBarTitle);
    if (!hBar) {
        PeerLog("report %lu size=%lu: no bar", (unsigned long)dwKind, cbData);
        return FALSE;
    }
    COPYDATASTRUCT cds = {};
    cds.dwData = dwKind;
    cds.cbData = cbData;
    // WM_COPYDATA hands the receiver a copy during the send, so pData needs to live only until
    // this function returns. The cast is there because lpData is not const.
    cds.lpData = const_cast<void*>(pData);
    DWORD_PTR result = 0;
    // A nonzero return means the bar's window procedure answered in time. What it answered goes
    // into result, which is not looked at, so TRUE does not mean the report was accepted. With
    // SMTO_NORMAL, messages sent by other threads can be handled during the wait, so the handlers
    // below may run inside this call.
    BOOL ok = SendMessageTimeoutA(hBar, WM_COPYDATA, (WPARAM)m_hWnd, (LPARAM)&cds, SMTO_NORMAL, kReportTimeoutMs,
                                  &result) != 0;
    PeerLog("report %lu size=%lu sent=%d", (unsigned long)dwKind, cbData, ok ? 1 : 0);
    return ok;
}

// Sends one deliberately ill-formed report, picked by name; an unknown name sends nothing. Each
// one starts from a valid record or a block of 'A' bytes and departs from it in size, kind or
// termination.
void CContainerWindow::SendMalformed(const std::string& kind)
{
    RUNNING_WIDGET_INFO info;
    FillRecord(&info);
    // The spare bytes let "closelong" send one byte over the maximum and still read inside the
    // block.
    char block[CONTAINER_CLOSE_NAME_MAX + 8];
    memset(block, 'A', sizeof(block));
    if (kind == "short") {
        SendReport(CONTAINER_REPORT_STARTED, &info, sizeof(info) - 1);
    } else if (kind == "long") {
        char bigger[sizeof(info) + 4] = {};
        memcpy(bigger, &info, sizeof(info));
        SendReport(CONTAINER_REPORT_STARTED, bigger, sizeof(bigger));
    } else if (kind == "noterm") {
        // A name that fills its whole field without a terminating zero.
        memset(info.szWidgetName, 'N', sizeof(info.szWidgetName));
        // The negated process id keeps this record apart from the genuine one: process 1234
        // reports -1234 here.
        info.nWidgetID = -(INT32)GetCurrentProcessId();
        SendReport(CONTAINER_REPORT_STARTED, &info, sizeof(info));
    } else if (kind == "kind") {
        SendReport(9, &info, sizeof(info));
    } else if (kind == "closeempty") {
        SendReport(CONTAINER_REPORT_CLOSE_NAME, block, 0);
    } else if (kind == "closelong") {
        SendReport(CONTAINER_REPORT_CLOSE_NAME, block, CONTAINER_CLOSE_NAME_MAX + 1);
    } else if (kind == "closeunterminated") {
        // The length is exactly the maximum, but all of it is 'A', so no terminating zero is found
        // inside.
        SendReport(CONTAINER_REPORT_CLOSE_NAME, block, CONTAINER_CLOSE_NAME_MAX);
    }
}

void CContainerWindow::ReportStarted()
{
    size_t start = 0;
    const std::string& list = m_options.malformed;
    while (start < list.size()) {
        // For "short,kind" the comma at 5 yields "short" and start 6; then no comma is found, the
        // end 10 yields "kind", and start 11 ends the loop. An empty piece matches no kind.
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        SendMalformed(list.substr(start, comma - start));
        start = comma + 1;
    }
    // The delay holds back only the genuine report, after the malformed ones. It blocks this
    // thread, so the window handles no messages meanwhile.
    if (m_options.reportDelayMs > 0) Sleep((DWORD)m_options.reportDelayMs);
    RUNNING_WIDGET_INFO info;
    FillRecord(&info);
    SendReport(CONTAINER_REPORT_STARTED, &info, sizeof(info));
}

void CContainerWindow::ReportEnded()
{
    RUNNING_WIDGET_INFO info;
    FillRecord(&info);
    // The record says the widget's window is gone, while nWidgetID stays the same as in the
    // started report. FillRecord still asks the widget for its handle, so the widget object must
    // exist at this point.
    info.hWidgetWnd = 0;
    SendReport(CONTAINER_REPORT_ENDED, &info, sizeof(info));
}

LRESULT CALLBACK CContainerWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object pointer passed to CreateWindowExA arrives here. m_hWnd is set now because further
    // messages reach OnMessage before CreateWindowExA returns, and its default handling needs the
    // handle.
    if (msg == WM_NCCREATE) {
        CREATESTRUCTA* pcs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pcs->lpCreateParams));
        static_cast<CContainerWindow*>(pcs->lpCreateParams)->m_hWnd = hWnd;
    }
    CContainerWindow* pThis = reinterpret_cast<CContainerWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    // Windows can send messages ahead of WM_NCCREATE, when no object is attached yet.
    if (!pThis) return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // Detaching both ways keeps later messages from reaching the object and the destructor
        // from destroying the window twice.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        pThis->m_hWnd = nullptr;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    return pThis->OnMessage(msg, wParam, lParam);
}

LRESULT CContainerWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A registered message gets its number at run time, the same in all processes that register
    // the name, so it cannot be a case label.
    if (msg == m_uManagerMsg) {
        OnManagerMsg(wParam, lParam);
        return 0;
    }
    switch (msg) {
    case WM_COPYDATA:
        return OnCopyData((HWND)wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_WIDGET_NEW) OnNewWidget();
        return 0;
    case WM_WIDGET_CLOSEALL:
        OnCloseAll(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kHoldTimer) OnHoldTimer();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

void CContainerWindow::OnManagerMsg(WPARAM wParam, LPARAM lParam)
{
    PeerLog("manager wParam=%lu lParam=%ld", (unsigned long)wParam, (long)lParam);
    if (wParam == MANAGER_MSG_CLOSING) {
        OnLauncherClosing();
    } else if (wParam == MANAGER_MSG_LOGIN_STATE) {
        // Only 1 counts as logged in; other values are passed to the widget as state 0.
        if (lParam == 1) {
            OnLoggedIn();
        } else {
            m_pWidget->SetNetworkState(0);
            PeerLog("login 0");
        }
    }
}

// The widget learns who is logged in before it learns that someone is: a
// widget that asks the portal on the new state (the connection-status
// widget's usage) sends nothing without a user id, and a saved widget that
// the launcher restarted before its login was started without one.
void CContainerWindow::OnLoggedIn()
{
    if (m_options.holdEventMs < 0) {
        // Keeps its event for ever: reads now, the writer never sees it free.
        ReadSharedUserId();
        m_pWidget->SetNetworkState(1);
        return;
    }
    // The event may still be open from an earlier login whose timer is running. It is then kept,
    // and SetTimer with the same id restarts the wait.
    if (!m_hBusyEvent) m_hBusyEvent = CreateWidgetEvent();
    if (m_options.holdEventMs > 0) {
        SetTimer(m_hWnd, kHoldTimer, (UINT)m_options.holdEventMs, nullptr);
        return;
    }
    OnHoldTimer();
}

void CContainerWindow::OnHoldTimer()
{
    // Windows timers repeat until killed. When OnLoggedIn calls this directly with a hold of 0,
    // there may be no timer and the call has no effect.
    KillTimer(m_hWnd, kHoldTimer);
    // The id is read before the event is closed, because the open event is what marks this
    // container as not yet done with the shared memory.
    ReadSharedUserId();
    if (m_hBusyEvent) {
        CloseHandle(m_hBusyEvent);
        m_hBusyEvent = nullptr;
    }
    m_pWidget->SetNetworkState(1);
}

void CContainerWindow::ReadSharedUserId()
{
    HANDLE hMap = OpenFileMappingA(FILE_MAP_READ, FALSE, WIDGET_SHARED_MEM_NAME);
    // Without the mapping the earlier user id stays in place, and the callers still set the
    // network state to 1.
    if (!hMap) {
        PeerLog("login 1 no shared memory");
        return;
    }
    const char* pView = static_cast<const char*>(MapViewOfFile(hMap, FILE_MAP_READ, 0, 0, WIDGET_SHARED_MEM_SIZE));
    char id[WIDGET_SHARED_MEM_SIZE] = {};
    if (pView) {
        // The last byte stays zero, so id is terminated even if the shared block is full. If the
        // view could not be mapped, the id becomes an empty string.
        memcpy(id, pView, sizeof(id) - 1);
        UnmapViewOfFile(pView);
    }
    CloseHandle(hMap);
    // Kept as well as passed on, because OnNewWidget starts the next container with it.
    m_options.userId = id;
    m_pWidget->SetID(id);
    PeerLog("login 1 id=%s", id);
}

void CContainerWindow::OnLauncherClosing()
{
    // Saved after the launcher emptied the folder: the next launcher restarts it.
    std::string file = SaveToExecutingFolder();
    PeerLog("saved %s", file.empty() ? "(failed)" : file.c_str());
    m_bLauncherClosed = true;
    // The widget is destroyed only after saving, since SaveSetting has to ask it for its state.
    m_pWidget->DestroyWidget();
    PostQuitMessage(0);
}

std::string CContainerWindow::SaveToExecutingFolder()
{
    std::string folder = ExecutingFolder();
    // This fails when the folder already exists, which does not matter; a folder that is really
    // missing shows up when fopen fails.
    CreateDirectoryA(folder.c_str(), nullptr);
    char file[600];
    // The process id keeps two containers of the same widget from overwriting each other's file.
    _snprintf(file, sizeof(file), "%s%s_%lu", folder.c_str(), m_options.name.c_str(), GetCurrentProcessId());
    file[sizeof(file) - 1] = '\0';
    FILE* f = fopen(file, "wb");
    if (!f) return std::string();
    int n = fprintf(f, "name=%s\r\nid=%s\r\nstate=%s\r\n", m_options.name.c_str(), m_options.identifier.c_str(),
                    m_pWidget->SaveSetting().c_str());
    // Buffered data may reach the disk only in fclose, so a full disk can show up there. A file
    // that failed is deleted, so no half-written one is left to restart from.
    bool ok = fclose(f) == 0 && n > 0;
    if (!ok) DeleteFileA(file);
    return ok ? std::string(file) : std::string();
}

LRESULT CContainerWindow::OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds)
{
    // Kind, exact size and pointer are checked before the data is read, so the copy below takes
    // exactly the four bytes that were sent.
    if (!pcds || pcds->dwData != LAUNCHER_COPYDATA_WIDGET_COUNT || pcds->cbData != sizeof(INT32) || !pcds->lpData) {
        PeerLog("copydata refused kind=%lu size=%lu", pcds ? (unsigned long)pcds->dwData : 0UL,
                pcds ? pcds->cbData : 0UL);
        return FALSE;
    }
    INT32 count = 0;
    memcpy(&count, pcds->lpData, sizeof(count));
    m_pWidget->SetWidgetCount(count);
    PeerLog("count=%ld from=%lu", (long)count, (unsigned long)WindowToField(hSender));
    return TRUE;
}

void CContainerWindow::OnNewWidget()
{
    std::string program = ProgramPath();
    char cmd[1400];
    // The new container gets this one's widget name and identifier, and the user id from the
    // latest login read.
    _snprintf(cmd, sizeof(cmd), CONTAINER_CMD_RUN, m_options.name.c_str(), m_options.identifier.c_str(),
              m_options.userId.c_str());
    cmd[sizeof(cmd) - 1] = '\0';
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    BOOL ok = CreateProcessA(program.c_str(), cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    if (ok) {
        // Closing the handles does not end the new process; it only gives up this process's hold
        // on it.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    PeerLog("new container started=%d pid=%lu", ok ? 1 : 0, ok ? pi.dwProcessId : 0UL);
}

void CContainerWindow::OnCloseAll(WPARAM wParam, LPARAM lParam)
{
    // Only a block our own widget's side posted; anything else posted here
    // by another process is not followed and not freed.
    std::string name;
    if (!m_pWidget->TakeCloseAllName(wParam, lParam, &name)) {
        PeerLog("closeall refused");
        return;
    }
    char block[CONTAINER_CLOSE_NAME_MAX] = {};
    // A name as long as the block or longer is cut to one byte less, so the zeroed block keeps a
    // terminator. The report then sends the whole fixed-size block, not just the name's length.
    memcpy(block, name.data(), name.size() < sizeof(block) ? name.size() : sizeof(block) - 1);
    PeerLog("closeall %s", block);
    SendReport(CONTAINER_REPORT_CLOSE_NAME, block, CONTAINER_CLOSE_NAME_MAX);
}
