// Start-up until the first visible window, and the peak memory by then:
// the installed launcher (with "res:0", and with the default arguments, which
// ask the updater first) against the minimal window program of this tree,
// with the stand-in manager running. Rounds alternate: minimal, res:0,
// default, the updater's answer alone, again and again; each figure is the
// median of its rounds.
//
//   bench_startup.exe [rounds]          (default 7)
//
// Run it through scripts/bench, which lays the suite out in the prefix first.
#include "BenchReport.h"

#include <psapi.h>
#include <stdlib.h>

#include <string>

namespace {

const char kAppDir[] = "C:\\Program Files\\Tarvo Navrel\\NAVREL Launcher\\";
const char kManagerPath[] = "C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe";
const char kManagerClass[] = "826115EF-7F35-4eee-B551-D3A17AA1852D";
const char kBarTitle[] = "Navrel Launcher";
const DWORD kStartLimitMs = 30000;

struct Find {
    DWORD pid;
    const char* title;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND h, LPARAM lp)
{
    Find* f = reinterpret_cast<Find*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != f->pid || !IsWindowVisible(h)) return TRUE;
    if (f->title) {
        char text[128] = {};
        GetWindowTextA(h, text, sizeof(text));
        if (strcmp(text, f->title) != 0) return TRUE;
    }
    f->found = h;
    return FALSE;
}

std::string BinDir()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash) *slash = '\0';
    return path;
}

struct Sample {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
    double modules = 0;  // loaded the moment its window was seen
};

// What the process has loaded by now: read at once when its window shows,
// this is what it loaded to show it (and perhaps a few that came just after).
int ModuleCount(HANDLE hProcess)
{
    HMODULE modules[512];
    DWORD cb = 0;
    if (!EnumProcessModules(hProcess, modules, sizeof(modules), &cb)) return 0;
    return (int)(cb / sizeof(HMODULE));
}

// Starts the program, waits for its window, reads its peak memory once it
// is idle, then closes it the way a user would and waits for its end.
Sample Run(const std::string& exe, const std::string& args, const std::string& dir, const char* title)
{
    Sample s;
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    double start = bench::Now();
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
        fprintf(stderr, "cannot start %s (%lu)\n", exe.c_str(), GetLastError());
        return s;
    }
    Find f = {pi.dwProcessId, title, nullptr};
    while (!f.found && bench::Now() - start < kStartLimitMs / 1000.0) {
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&f));
        if (!f.found) {
            if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
        }
    }
    s.seconds = bench::Now() - start;
    s.ok = f.found != nullptr;
    if (s.ok) {
        s.modules = ModuleCount(pi.hProcess);
        WaitForInputIdle(pi.hProcess, 5000);
        PROCESS_MEMORY_COUNTERS pmc = {};
        pmc.cb = sizeof(pmc);
        if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc))) s.peakMiB = pmc.PeakWorkingSetSize / 1048576.0;
        PostMessageA(f.found, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return s;
}

// The updater's answer to a check, as the launcher waits for it before its
// bar: a window of the launcher's main window class in this process, the
// installed updater started in check mode with this process's id, and the
// time from the start until its answer arrives here.
const char kMainClass[] = "TARVOZEMA:WIDGETMANAGER";
UINT g_nVersionMessage = 0;
bool g_bAnswered = false;

LRESULT CALLBACK AnswerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == g_nVersionMessage && g_nVersionMessage) {
        g_bAnswered = true;
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

double UpdaterRoundTrip()
{
    const std::string exe = std::string(kAppDir) + "Revwatch.exe";
    char args[64];
    wsprintfA(args, "%lu,0", GetCurrentProcessId());
    std::vector<char> line(args, args + strlen(args) + 1);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    g_bAnswered = false;
    double start = bench::Now();
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, kAppDir, &si, &pi)) return -1;
    MSG msg;
    while (!g_bAnswered && bench::Now() - start < kStartLimitMs / 1000.0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    double seconds = bench::Now() - start;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return g_bAnswered ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 7;
    if (rounds <= 0) rounds = 7;
    const std::string launcher = std::string(kAppDir) + "Navrel Launcher.exe";
    const std::string minimal = BinDir() + "\\bench_minwin.exe";
    // The launcher removes the clean-up program when it ends; every round
    // starts with it in place, as an installation has it.
    const std::string cleanup = std::string(kAppDir) + "Wipecart.exe";
    const std::string cleanupCopy = BinDir() + "\\Wipecart.exe";

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION manager = {};
    std::string managerCmd = std::string("\"") + kManagerPath + "\"";
    std::vector<char> line(managerCmd.begin(), managerCmd.end());
    line.push_back('\0');
    if (!CreateProcessA(kManagerPath, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &manager)) {
        fprintf(stderr, "cannot start the stand-in manager; lay the suite out first\n");
        return 1;
    }
    for (int i = 0; i < 1500 && !FindWindowA(kManagerClass, nullptr); ++i) Sleep(10);

    // One unmeasured start of each warms the caches alike.
    Run(minimal, "", BinDir(), nullptr);
    CopyFileA(cleanupCopy.c_str(), cleanup.c_str(), FALSE);
    Run(launcher, "res:0", kAppDir, kBarTitle);

    g_nVersionMessage = RegisterWindowMessageA("Launcher_Version_Msg");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kMainClass;
    RegisterClassA(&wc);
    // The window the updater looks for and answers.
    HWND hAnswer = CreateWindowExA(0, kMainClass, "MainDlg", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                                   nullptr);

    std::vector<double> minTime, minMem, res0Time, res0Mem, defTime, defMem, updaterTime, minModules, res0Modules;
    int failed = 0;
    for (int r = 0; r < rounds; ++r) {
        Sample m = Run(minimal, "", BinDir(), nullptr);
        CopyFileA(cleanupCopy.c_str(), cleanup.c_str(), FALSE);
        Sample a = Run(launcher, "res:0", kAppDir, kBarTitle);
        CopyFileA(cleanupCopy.c_str(), cleanup.c_str(), FALSE);
        Sample d = Run(launcher, "", kAppDir, kBarTitle);
        const double u = UpdaterRoundTrip();
        if (!m.ok || !a.ok || !d.ok || u < 0) {
            ++failed;
            continue;
        }
        printf("round %d: minimal %.3f s %.1f MiB, res:0 %.3f s %.1f MiB, default %.3f s %.1f MiB, updater answer %.3f s\n",
               r + 1, m.seconds, m.peakMiB, a.seconds, a.peakMiB, d.seconds, d.peakMiB, u);
        updaterTime.push_back(u);
        minModules.push_back(m.modules);
        res0Modules.push_back(a.modules);
        minTime.push_back(m.seconds);
        minMem.push_back(m.peakMiB);
        res0Time.push_back(a.seconds);
        res0Mem.push_back(a.peakMiB);
        defTime.push_back(d.seconds);
        defMem.push_back(d.peakMiB);
    }
    DestroyWindow(hAnswer);
    CopyFileA(cleanupCopy.c_str(), cleanup.c_str(), FALSE);
    HWND hManager = FindWindowA(kManagerClass, nullptr);
    if (hManager) PostMessageA(hManager, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(manager.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(manager.hProcess, 1);
    CloseHandle(manager.hThread);
    CloseHandle(manager.hProcess);
    if (minTime.empty()) {
        fprintf(stderr, "no round completed\n");
        return 1;
    }
    if (failed) printf("%d round(s) failed and were left out\n", failed);
    bench::Row("start-up until the bar is visible, res:0", bench::Median(res0Time), bench::Median(minTime), "s",
               "ratio<=1.3");
    bench::Row("start-up until the bar is visible, default arguments", bench::Median(defTime), bench::Median(minTime),
               "s", "ratio<=1.5");
    // The default start waits for this answer before its bar, as it must; a
    // start of another program is about the floor itself.
    bench::Row("updater's answer to the start-up check, from its start (floor: minimal program start)",
               bench::Median(updaterTime), bench::Median(minTime), "s", "-");
    // Process start and loading decide the first row: every module loaded
    // before the bar shows is mapped and started before it.
    bench::Row("modules loaded when the window is first seen, res:0 (floor: minimal program)",
               bench::Median(res0Modules), bench::Median(minModules), "DLLs", "-");
    bench::Row("peak memory of the launcher, res:0", bench::Median(res0Mem), bench::Median(minMem), "MiB",
               "ratio<=1.6");
    return 0;
}
