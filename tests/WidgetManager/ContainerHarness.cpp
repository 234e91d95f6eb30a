/*
 * A container's report passes through this window in two steps. OnCopyData judges it while the
 * sender waits and queues a heap copy; OnReport then applies that copy to the registry once the
 * message loop delivers it. The waits pump messages, so reports are applied while a test is
 * waiting. The registry may be absent between EndRegistry and NewRegistry, and the collected
 * process ids outlive it.
 */
#include "ContainerHarness.h"

#include "LauncherBar.h"

#include <string.h>

namespace {

const UINT WM_TEST_REPORT = WM_APP + 17;

// The trailing space ends the number, so the prefix for process 12 does not match a line of
// process 123.
std::string PidPrefix(int pid)
{
    return "pid=" + std::to_string(pid) + " ";
}

}  // namespace

ContainerHarness::ContainerHarness(const std::string& name)
    : m_dir(testsupport::ScratchDir(name)), m_bar("NavrelTestLauncherBar", LAUNCHER_BAR_TITLE)
{
    char full[MAX_PATH] = {};
    GetFullPathNameA(m_dir.c_str(), MAX_PATH, full, nullptr);
    m_dir = full;
    m_appDir = m_dir + "\\";
    CopyFileA((testsupport::BinDir() + "\\" CONTAINER_PROGRAM_NAME).c_str(),
              (m_appDir + CONTAINER_PROGRAM_NAME).c_str(), FALSE);
    // A child process gets its environment when it is created, so both variables must be set
    // before the first container starts.
    SetEnvironmentVariableA("PERCHBOX_LOG", "1");
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", m_dir.c_str());
    m_bar.onMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam) { return OnBarMessage(msg, wParam, lParam); };
    NewRegistry();
}

ContainerHarness::~ContainerHarness()
{
    // With the registry gone first, reports delivered while the next wait pumps are freed by
    // OnReport instead of being applied.
    m_registry.reset();
    WaitForContainersToEnd(10000);
    // Whatever did not end (a test that failed half-way) goes now.
    for (int pid : m_started) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, (DWORD)pid);
        if (h) {
            TerminateProcess(h, 9);
            CloseHandle(h);
        }
    }
    // These are copies whose posted message was not delivered.
    for (BYTE* p : m_outstanding) delete[] p;
    // Members are destroyed in reverse order, so m_outstanding goes before m_bar; a late window
    // message must not reach the handler by then.
    m_bar.onMessage = nullptr;
    SetEnvironmentVariableA("PERCHBOX_LOG", nullptr);
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
}

void ContainerHarness::NewRegistry()
{
    m_registry.reset(new CWidgetManager());
    m_registry->SetAppDir(m_appDir.c_str());
}

LRESULT ContainerHarness::OnBarMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA) return OnCopyData((HWND)wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (msg == WM_TEST_REPORT) {
        // Only a copy this window made and still holds.
        BYTE* p = reinterpret_cast<BYTE*>(lParam);
        if (m_outstanding.erase(p) == 0) return 0;
        OnReport((ULONG_PTR)wParam, p);
        return 0;
    }
    return DefWindowProcA(m_bar.Hwnd(), msg, wParam, lParam);
}

LRESULT ContainerHarness::OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds)
{
    const BOOL bContainer = IsContainerWindow(hSender, m_appDir.c_str());
    if (!pcds || !AcceptContainerReport(pcds->dwData, pcds->cbData, bContainer, !m_registry)) {
        ++m_refused;
        return FALSE;
    }
    ++m_accepted;
    const size_t size =
        pcds->dwData == CONTAINER_REPORT_CLOSE_NAME ? CONTAINER_CLOSE_NAME_MAX + 1 : sizeof(RUNNING_WIDGET_INFO);
    // The buffer starts zeroed and a close name gets one byte beyond its maximum, so even a name
    // of full length stays terminated.
    BYTE* p = new BYTE[size]();
    memcpy(p, pcds->lpData, pcds->cbData);
    if (pcds->dwData != CONTAINER_REPORT_CLOSE_NAME)
        reinterpret_cast<RUNNING_WIDGET_INFO*>(p)->szWidgetName[RUNNING_WIDGET_NAME_SIZE - 1] = '\0';
    m_outstanding.insert(p);
    // The sender is released before the registry changes, so Accepted() can run ahead of the
    // record count.
    PostMessageA(m_bar.Hwnd(), WM_TEST_REPORT, (WPARAM)pcds->dwData, (LPARAM)p);
    return TRUE;
}

// Owns pCopy and frees it on every path.
void ContainerHarness::OnReport(ULONG_PTR kind, BYTE* pCopy)
{
    if (!m_registry) {
        delete[] pCopy;
        return;
    }
    if (kind == CONTAINER_REPORT_CLOSE_NAME) {
        m_registry->CloseByName(reinterpret_cast<const char*>(pCopy));
        delete[] pCopy;
        return;
    }
    RUNNING_WIDGET_INFO* pInfo = reinterpret_cast<RUNNING_WIDGET_INFO*>(pCopy);
    // The name is taken now because the copy is freed before the count is sent.
    std::string name = pInfo->szWidgetName;
    if (kind == CONTAINER_REPORT_STARTED) {
        m_started.push_back(pInfo->nWidgetID);
        // The record is the registry's now; it was made as bytes of its size.
        RUNNING_WIDGET_INFO* pRecord = new RUNNING_WIDGET_INFO(*pInfo);
        delete[] pCopy;
        m_registry->Add(pRecord);
    } else {
        m_registry->Remove(pInfo);
        delete[] pCopy;
    }
    // Counting follows the change, so the number sent already includes the widget added or leaves
    // out the one removed.
    m_registry->NotifyWidgetCountToWidgets(m_bar.Hwnd(), m_registry->CountByName(name.c_str()), name.c_str());
}

// Without a registry this cannot succeed, even for a count of 0.
bool ContainerHarness::WaitForRecords(int count, DWORD timeoutMs)
{
    return testsupport::PumpUntil([&] { return m_registry && m_registry->GetCount() == count; }, timeoutMs);
}

// The ids are never removed, so count is the total since the harness was made, across registries.
bool ContainerHarness::WaitForStarted(size_t count, DWORD timeoutMs)
{
    return testsupport::PumpUntil([&] { return m_started.size() >= count; }, timeoutMs);
}

bool ContainerHarness::WaitForContainersToEnd(DWORD timeoutMs)
{
    // Handles are opened once, up front: an open handle keeps its process id from being reused. A
    // process that cannot be opened counts as ended, and one reporting during the wait is not
    // included.
    std::vector<HANDLE> handles;
    for (int pid : m_started) {
        HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)pid);
        if (h) handles.push_back(h);
    }
    bool ended = testsupport::PumpUntil(
        [&] {
            for (HANDLE h : handles)
                if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) return false;
            return true;
        },
        timeoutMs);
    for (HANDLE h : handles) CloseHandle(h);
    return ended;
}

bool ContainerHarness::HasLog(int pid, const std::string& part) const
{
    return CountLog(pid, part) > 0;
}

size_t ContainerHarness::CountLog(int pid, const std::string& part) const
{
    size_t n = 0;
    const std::string prefix = PidPrefix(pid);
    for (const std::string& line : testsupport::ReadLines(LogPath()))
        if (line.compare(0, prefix.size(), prefix) == 0 && line.find(part) != std::string::npos) ++n;
    return n;
}

bool ContainerHarness::WaitForLog(int pid, const std::string& part, DWORD timeoutMs) const
{
    return testsupport::PumpUntil([&] { return HasLog(pid, part); }, timeoutMs);
}

// Looks through 200 menu ids from the first; a record beyond them is not found. The pointer stays
// the registry's.
const RUNNING_WIDGET_INFO* ContainerHarness::RecordOf(int widgetId) const
{
    if (!m_registry) return nullptr;
    for (int id = RUNNING_MENU_FIRST_ID; id < RUNNING_MENU_FIRST_ID + 200; ++id) {
        const RUNNING_WIDGET_INFO* p = m_registry->FindByMenuId(id);
        if (p && p->nWidgetID == widgetId) return p;
    }
    return nullptr;
}
