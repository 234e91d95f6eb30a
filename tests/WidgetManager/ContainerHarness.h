// End-to-end rig for the registry: a program folder of its own holding the
// real stand-in container, a registry pointed at it, and a test window
// titled like the launcher bar that treats the containers' reports as the
// bar does (the acceptance rule, a zero-filled copy posted to itself, then
// Add, Remove or CloseByName and the running count back to the containers).
#pragma once
#include "TestSupport.h"
#include "WidgetManager.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class ContainerHarness {
public:
    explicit ContainerHarness(const std::string& name);
    ~ContainerHarness();
    ContainerHarness(const ContainerHarness&) = delete;
    ContainerHarness& operator=(const ContainerHarness&) = delete;

    // The program folder, with its trailing backslash.
    const std::string& AppDir() const { return m_appDir; }
    std::string ExecutingFolder() const { return m_appDir + EXECUTING_WIDGETS_FOLDER; }
    CWidgetManager* Registry() const { return m_registry.get(); }
    HWND Bar() const { return m_bar.Hwnd(); }

    // Deletes the registry as the bar does at its end; a new one after.
    void EndRegistry() { m_registry.reset(); }
    void NewRegistry();

    // Reports the bar took and refused.
    int Accepted() const { return m_accepted; }
    int Refused() const { return m_refused; }
    // Widget ids (container process ids) of every started report taken.
    const std::vector<int>& StartedIds() const { return m_started; }

    bool WaitForRecords(int count, DWORD timeoutMs);
    bool WaitForStarted(size_t count, DWORD timeoutMs);
    // Waits until every container that reported has ended.
    bool WaitForContainersToEnd(DWORD timeoutMs);

    std::string LogPath() const { return m_dir + "\\Perchbox.log"; }
    // Waits for a log line of that container holding part.
    bool WaitForLog(int pid, const std::string& part, DWORD timeoutMs) const;
    bool HasLog(int pid, const std::string& part) const;
    size_t CountLog(int pid, const std::string& part) const;

    const RUNNING_WIDGET_INFO* RecordOf(int widgetId) const;

private:
    LRESULT OnBarMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds);
    void OnReport(ULONG_PTR kind, BYTE* pCopy);

    std::string m_dir;
    std::string m_appDir;
    testsupport::RecordingWindow m_bar;
    std::unique_ptr<CWidgetManager> m_registry;
    std::set<BYTE*> m_outstanding;
    std::vector<int> m_started;
    int m_accepted = 0;
    int m_refused = 0;
};

// Sets an environment variable for the containers started while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) { SetEnvironmentVariableA(name, value); }
    ~ScopedEnv() { SetEnvironmentVariableA(m_name.c_str(), nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
};
