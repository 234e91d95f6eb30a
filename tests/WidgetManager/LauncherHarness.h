// Drives the installed launcher and its stand-in peers for the end-to-end
// tests: where the layout put them, their log files, the stand-in manager's
// test commands, and a launcher process whose standard error is kept.
#pragma once
#include "TestSupport.h"

#include <string>
#include <vector>

namespace launchertest {

extern const char kAppDir[];       // the program folder, with a trailing backslash
extern const char kManagerPath[];  // where the layout put the stand-in manager
extern const char kManagerClass[];
extern const char kMainClass[];
extern const char kBarTitle[];

using testsupport::FileExists;
using testsupport::HasLine;
using testsupport::LineCount;
using testsupport::ReadFileText;
using testsupport::ReadLines;
using testsupport::WaitForLine;
using testsupport::WriteFileText;

// A top-level window of that class in that process (0: any process).
HWND FindProcessWindow(DWORD pid, const char* className, const char* title);

// The peers the launcher starts from its folder come back before each start
// (the launcher deletes the clean-up program when it ends).
void RestoreInstalledPeers();

// One test's files: the peers' logs, the bar's trace, the launcher's stderr.
class Scratch {
public:
    explicit Scratch(const std::string& name);
    ~Scratch();
    std::string Path(const char* file) const { return m_dir + "\\" + file; }
    std::string BarTrace() const { return Path("bar.log"); }
    std::string ManagerLog() const { return Path("xcm.log"); }
    std::string WipecartLog() const { return Path("Wipecart.log"); }
    std::string RevwatchLog() const { return Path("Revwatch.log"); }

private:
    std::string m_dir;
};

// The stand-in connection manager, started from its installed place.
class Manager {
public:
    bool Start(const std::string& recordPath, const std::string& args = std::string());
    // One test command (see the stand-in's OnCommand).
    bool Command(const std::string& text);
    HWND Hwnd() const;
    testsupport::PeerProcess& Process() { return m_process; }

private:
    testsupport::PeerProcess m_process;
};

// The installed launcher, started from its program folder.
class Launcher {
public:
    Launcher() = default;
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    bool Start(const std::string& args);
    // Starts the test build of the launcher from the program folder; every
    // fatal exception raised in it, swallowed or not, is written to fatalLog.
    // Any launcher still running there is ended first (EndStrayLaunchers).
    bool StartGuarded(const std::string& args, const std::string& fatalLog);
    DWORD Pid() const { return m_process.Pid(); }
    bool IsRunning() const;
    int Wait(DWORD timeoutMs);
    HWND WaitForBar(DWORD timeoutMs) const;
    HWND WaitForMain(DWORD timeoutMs) const;
    // The bar's close ends the launcher the way its exit command does.
    bool Close(DWORD timeoutMs);
    // Terminates the launcher and waits until it has gone, so its program
    // file and named objects are free for the next start.
    void Kill();

private:
    bool StartProgram(const std::string& file, const std::string& args);
    testsupport::PeerProcess m_process;
};

// Ends every launcher build still running from the program folder (one
// that an earlier test left stuck would hold the program file and the
// single-instance objects, and fail every later start) and waits until
// each has gone. The number ended, or -1 when one outlived timeoutMs.
int EndStrayLaunchers(DWORD timeoutMs);

// Sends one WM_COPYDATA; the result, or -1 when the call failed or timed out.
LRESULT SendCopyData(HWND target, HWND sender, ULONG_PTR kind, const void* data, DWORD size);

// One XCSM item / message, for tests that play a manager themselves.
std::vector<BYTE> XcsmMessage(const char* first, const char* value,
                              const std::vector<std::pair<std::string, int>>& ints);

}  // namespace launchertest
