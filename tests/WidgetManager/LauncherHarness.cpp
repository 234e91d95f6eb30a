/*
 * Starts, finds, messages and ends the processes a launcher test works with. Windows are found by
 * polling the desktop through FindProcessWindow, which both Manager and Launcher build on, so no
 * window handle is kept between calls. Scratch comes first in a test: it sets environment
 * variables of the whole test process and puts the peer programs back, and a program started later
 * takes its copy of that environment when it is created. For the same reason two Scratch objects
 * alive at once would overwrite each other's settings.
 */
#include "LauncherHarness.h"

#include "WclOwners.h"

#include <stdio.h>
#include <string.h>
#include <tlhelp32.h>

namespace launchertest {

const char kAppDir[] = "C:\\Program Files\\Tarvo Navrel\\NAVREL Launcher\\";
const char kManagerPath[] = "C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe";
const char kManagerClass[] = "826115EF-7F35-4eee-B551-D3A17AA1852D";
const char kMainClass[] = "TARVOZEMA:WIDGETMANAGER";
const char kBarTitle[] = "Navrel Launcher";

namespace {

// The search terms and the result, passed through EnumWindows by pointer. A zero pid or a null
// string leaves that test out.
struct FindArgs {
    DWORD pid;
    const char* cls;
    const char* title;
    HWND found;
};

// Returning TRUE moves on to the next window; FALSE ends the enumeration, so the first match is
// the one kept. Class and title must match exactly, case included.
BOOL CALLBACK FindProc(HWND hWnd, LPARAM lp)
{
    FindArgs* a = reinterpret_cast<FindArgs*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (a->pid && pid != a->pid) return TRUE;
    char buf[256];
    if (a->cls) {
        GetClassNameA(hWnd, buf, sizeof(buf));
        if (strcmp(buf, a->cls) != 0) return TRUE;
    }
    if (a->title) {
        // For a window of another process this reads the stored caption without sending a message,
        // so a hung launcher cannot block the search.
        GetWindowTextA(hWnd, buf, sizeof(buf));
        if (strcmp(buf, a->title) != 0) return TRUE;
    }
    a->found = hWnd;
    return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD pid, const char* className, const char* title)
{
    FindArgs args = {pid, className, title, nullptr};
    EnumWindows(FindProc, reinterpret_cast<LPARAM>(&args));
    return args.found;
}

void RestoreInstalledPeers()
{
    for (const char* name : {"Wipecart.exe", "Revwatch.exe"}) {
        std::string from = testsupport::BinDir() + "\\" + name;
        std::string to = std::string(kAppDir) + name;
        // FALSE lets the copy replace a file that is already there.
        CopyFileA(from.c_str(), to.c_str(), FALSE);
    }
    DeleteFileA((std::string(kAppDir) + "update").c_str());
}

Scratch::Scratch(const std::string& name) : m_dir(testsupport::ScratchDir(name))
{
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", m_dir.c_str());
    SetEnvironmentVariableA("NAVREL_BAR_TRACE", BarTrace().c_str());
    // An answer left by an earlier test must not reach this one, so a test sets its own answers
    // after constructing its Scratch.
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", nullptr);
    SetEnvironmentVariableA("REVWATCH_UPDATE_ANSWER", nullptr);
    RestoreInstalledPeers();
}

Scratch::~Scratch()
{
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
    SetEnvironmentVariableA("NAVREL_BAR_TRACE", nullptr);
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", nullptr);
    SetEnvironmentVariableA("REVWATCH_UPDATE_ANSWER", nullptr);
    RestoreInstalledPeers();
}

bool Manager::Start(const std::string& recordPath, const std::string& args)
{
    // The quotes keep a path with spaces in one argument.
    std::string all = "\"record:" + recordPath + "\"";
    if (!args.empty()) all += " " + args;
    if (!m_process.Start(kManagerPath, all)) return false;
    // Success means the window exists, not just the process, because Command has nothing to send
    // to before that.
    return testsupport::PumpUntil([&] { return Hwnd() != nullptr; }, 15000);
}

HWND Manager::Hwnd() const
{
    return FindProcessWindow(m_process.Pid(), kManagerClass, nullptr);
}

bool Manager::Command(const std::string& text)
{
    HWND h = Hwnd();
    if (!h) return false;
    // The text goes without its terminating zero; the receiver has the length from cbData. Any
    // answer but -1 counts as success, 0 included.
    return SendCopyData(h, nullptr, 0x5843, text.data(), (DWORD)text.size()) != -1;
}

LRESULT SendCopyData(HWND target, HWND sender, ULONG_PTR kind, const void* data, DWORD size)
{
    COPYDATASTRUCT cds;
    cds.dwData = kind;
    cds.cbData = size;
    cds.lpData = const_cast<void*>(data);
    DWORD_PTR result = 0;
    // WM_COPYDATA has to be sent, not posted: the data is valid for the receiver only during the
    // call. The limit of 10 seconds keeps a hung target from stalling the test.
    if (!SendMessageTimeoutA(target, WM_COPYDATA, (WPARAM)sender, (LPARAM)&cds, SMTO_NORMAL, 10000, &result)) return -1;
    return (LRESULT)result;
}

Launcher::~Launcher()
{
    Kill();
}

namespace {

const char* const kLauncherFiles[] = {"Navrel Launcher.exe", "NavrelLauncherGuarded.exe"};
const DWORD kEndMs = 15000;

bool IsLauncherFile(const char* name)
{
    for (const char* file : kLauncherFiles) {
        if (_stricmp(name, file) == 0) return true;
    }
    return false;
}

}  // namespace

int EndStrayLaunchers(DWORD timeoutMs)
{
    CScopedHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap.IsValid()) return 0;
    std::vector<DWORD> pids;
    PROCESSENTRY32 pe = {};
    // Process32First fails unless the size is filled in.
    pe.dwSize = sizeof(pe);
    for (BOOL ok = Process32First(snap.Get(), &pe); ok; ok = Process32Next(snap.Get(), &pe)) {
        if (IsLauncherFile(pe.szExeFile)) pids.push_back(pe.th32ProcessID);
    }
    int ended = 0;
    for (DWORD pid : pids) {
        // SYNCHRONIZE is needed for the wait below, PROCESS_TERMINATE for the ending.
        CScopedHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
        if (!process.IsValid()) continue;  // gone meanwhile
        fprintf(stderr, "launcher harness: ending launcher %lu left running\n", pid);
        TerminateProcess(process.Get(), 1);
        // TerminateProcess only begins the ending, hence the wait. The timeout applies to each
        // process in turn, so two stuck ones can take up to twice timeoutMs.
        if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) return -1;
        ++ended;
    }
    return ended;
}

bool Launcher::Start(const std::string& args)
{
    return StartProgram("Navrel Launcher.exe", args);
}

bool Launcher::StartGuarded(const std::string& args, const std::string& fatalLog)
{
    // It runs from the program folder like the real one, since the launcher
    // finds its peers and settings relative to its own path.
    std::string from = testsupport::BinDir() + "\\NavrelLauncherGuarded.exe";
    std::string to = std::string(kAppDir) + "NavrelLauncherGuarded.exe";
    // A guarded launcher left stuck by an earlier test holds this file.
    if (EndStrayLaunchers(kEndMs) < 0) return false;
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) return false;
    // Lines from an earlier run would otherwise be read as this launcher's.
    DeleteFileA(fatalLog.c_str());
    // Set only around the start: the new process has its own copy by the time the variable is
    // cleared, and later starts do not see it.
    SetEnvironmentVariableA("NAVREL_FATAL_LOG", fatalLog.c_str());
    bool ok = StartProgram("NavrelLauncherGuarded.exe", args);
    SetEnvironmentVariableA("NAVREL_FATAL_LOG", nullptr);
    return ok;
}

bool Launcher::StartProgram(const std::string& file, const std::string& args)
{
    // One Launcher owns one process at a time, so starting again ends the previous one.
    Kill();
    return m_process.Start(std::string(kAppDir) + file, args, kAppDir);
}

bool Launcher::IsRunning() const
{
    return m_process.IsRunning();
}

int Launcher::Wait(DWORD timeoutMs)
{
    return m_process.Wait(timeoutMs);
}

HWND Launcher::WaitForBar(DWORD timeoutMs) const
{
    HWND found = nullptr;
    // Each poll searches afresh and overwrites found, so a timeout returns null.
    testsupport::PumpUntil([&] { return (found = FindProcessWindow(Pid(), nullptr, kBarTitle)) != nullptr; },
                           timeoutMs);
    return found;
}

HWND Launcher::WaitForMain(DWORD timeoutMs) const
{
    HWND found = nullptr;
    testsupport::PumpUntil([&] { return (found = FindProcessWindow(Pid(), kMainClass, nullptr)) != nullptr; },
                           timeoutMs);
    return found;
}

bool Launcher::Close(DWORD timeoutMs)
{
    // Without a bar nothing is posted, yet the wait still runs, so a launcher already on its way
    // out counts as closed.
    HWND bar = FindProcessWindow(Pid(), nullptr, kBarTitle);
    if (bar) PostMessageA(bar, WM_CLOSE, 0, 0);
    return Wait(timeoutMs) != -1;
}

void Launcher::Kill()
{
    if (m_process.IsRunning()) {
        TerminateProcess(m_process.Handle(), 1);
        WaitForSingleObject(m_process.Handle(), kEndMs);
    }
    // Reached whether or not a process was running, which lets the destructor and StartProgram
    // call Kill at any time.
    m_process.Stop(0);
}

namespace {

// The length takes two bytes, high byte first, and counts the terminating zero: "Id" becomes 00 03
// 49 64 00.
void PutName(std::vector<BYTE>& out, const std::string& name)
{
    size_t n = name.size() + 1;
    out.push_back((BYTE)(n >> 8));
    out.push_back((BYTE)n);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

void Put32(std::vector<BYTE>& out, int v)
{
    // High byte first, so 258 becomes 00 00 01 02. The unsigned cast keeps the shift well defined
    // for negative values.
    for (int s = 24; s >= 0; s -= 8) out.push_back((BYTE)((unsigned)v >> s));
}

}  // namespace

std::vector<BYTE> XcsmMessage(const char* first, const char* value,
                              const std::vector<std::pair<std::string, int>>& ints)
{
    // A zero byte opens the message, then the text item, then the integers in the order given.
    // Each item is a name, a type byte (3 for text, 2 for an integer), a four-byte length and the
    // value. With first "A" and value "B" the start is 00, 00 02 41 00, 03, 00 00 00 02, 42 00.
    std::vector<BYTE> out(1, 0);
    PutName(out, first);
    out.push_back(3);
    std::string v = value;
    Put32(out, (int)v.size() + 1);
    out.insert(out.end(), v.begin(), v.end());
    out.push_back(0);
    for (const auto& item : ints) {
        PutName(out, item.first);
        out.push_back(2);
        Put32(out, 4);
        Put32(out, item.second);
    }
    return out;
}

}  // namespace launchertest
