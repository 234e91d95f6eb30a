// What every test program shares: starting peer programs under the same Wine
// prefix, waiting for windows, pumping messages, catching exceptions that the
// platform swallows, resetting registry state and a folder for artifacts.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// Folder of the running test program (the build's bin folder).
std::string BinDir();
// build/artifacts: screenshots and other files a person may look at; created on demand.
std::string ArtifactDir();
// A fresh, empty folder below the artifact folder for one test's files.
std::string ScratchDir(const std::string& name);

// Pumps this thread's messages until pred() holds or timeoutMs passes.
bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs);
// Pumps messages for a while.
void PumpFor(DWORD ms);
// Waits (pumping) for a top-level window by class and/or title (either may be NULL).
HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs);

// Files that peers and programs under test write: the whole file ("" when
// it cannot be read), its lines without their line ends, and waiting
// (pumping) until a line containing part appears from line 'from' on.
std::string ReadFileText(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
size_t LineCount(const std::string& path);
bool HasLine(const std::string& path, const std::string& part);
bool WaitForLine(const std::string& path, const std::string& part, DWORD timeoutMs, size_t from = 0);

// A program started from the bin folder (or a full path), ended when the object goes.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // exe: a file name in the bin folder or a full path; args: the rest of the command line.
    bool Start(const std::string& exe, const std::string& args = std::string(),
               const std::string& workDir = std::string());
    bool IsRunning() const;
    // Waits for the process to end; its exit code, or -1 on time-out.
    int Wait(DWORD timeoutMs);
    // Asks the process's windows to close, then terminates it after graceMs.
    void Stop(DWORD graceMs = 2000);
    DWORD Pid() const { return m_pi.dwProcessId; }
    HANDLE Handle() const { return m_pi.hProcess; }

private:
    PROCESS_INFORMATION m_pi = {};
};

// Threads that process has now; -1 when they cannot be listed.
int ThreadCount(DWORD pid);

// Counts fatal exceptions (access violations and the like) raised anywhere in
// this process, including the ones that the platform swallows inside a
// window procedure. Installed for the whole test program by InstallGuard();
// each test fails when one was raised during it.
void InstallExceptionGuard();
LONG FatalExceptionCount();
void ResetFatalExceptionCount();

// Saves a registry tree, deletes it for the test and restores it afterwards,
// so tests do not see each other's settings.
class ScopedRegistryTree {
public:
    ScopedRegistryTree(HKEY root, const std::string& path);
    ~ScopedRegistryTree();
    ScopedRegistryTree(const ScopedRegistryTree&) = delete;
    ScopedRegistryTree& operator=(const ScopedRegistryTree&) = delete;

    struct Value {
        std::string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    struct Node {
        std::string name;
        std::vector<Value> values;
        std::vector<Node> children;
        bool existed = false;
    };

private:
    HKEY m_root;
    std::string m_path;
    Node m_saved;
};

// Saves some values of one key and puts them back afterwards: a value that
// was not there is deleted again.
class ScopedRegistryValues {
public:
    ScopedRegistryValues(HKEY root, const std::string& path, std::initializer_list<const char*> names);
    ~ScopedRegistryValues();
    ScopedRegistryValues(const ScopedRegistryValues&) = delete;
    ScopedRegistryValues& operator=(const ScopedRegistryValues&) = delete;

private:
    struct Saved {
        std::string name;
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    HKEY m_root;
    std::string m_path;
    std::vector<Saved> m_saved;
};

// Registry helpers for tests (32-bit view, which is what the suite uses).
bool RegWriteString(HKEY root, const std::string& path, const std::string& name, const std::string& value,
                    DWORD type = REG_SZ);
bool RegWriteDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
bool RegWriteBinary(HKEY root, const std::string& path, const std::string& name, const void* data, DWORD size,
                    DWORD type = REG_BINARY);
bool RegReadRaw(HKEY root, const std::string& path, const std::string& name, DWORD* type, std::vector<BYTE>* data);
bool RegDeleteTree(HKEY root, const std::string& path);

// A hidden top-level window that records every message it receives, with a
// copy of each WM_COPYDATA payload.
class RecordingWindow {
public:
    struct Record {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        ULONG_PTR copyDataKind;
        std::vector<BYTE> copyData;
    };

    explicit RecordingWindow(const char* className = "TestSupportRecorder", const char* title = "");
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    const std::vector<Record>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }
    // Number of records with that message.
    size_t Count(UINT msg) const;
    // Waits (pumping) until a message of that kind arrived.
    bool WaitFor(UINT msg, DWORD timeoutMs);
    // Called for each message before it is recorded; returns the result to give.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hWnd = nullptr;
    std::vector<Record> m_records;
};

// Saves what the window shows as a bitmap file in the artifact folder (a name
// ending in .png is written as .bmp); scripts/test converts them to PNG.
bool SaveWindowBitmap(HWND hWnd, const std::string& fileName);

}  // namespace testsupport
