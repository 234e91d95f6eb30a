// Stand-in for the updater program. The launcher starts it from its own
// folder with the command line "<launcher pid>,<mode>" (mode 0: check for an
// update, 1: update). It
//   - appends "pid=... cmd=..." to "Revwatch.log" in the folder named by
//     NAVREL_PEER_LOG_DIR (beside itself when not set), then one line
//     "answer=<wParam>,<lParam>" (or "answer=none") once it has answered;
//   - holds the gate "VERSION_ALIVE_dlfgs" while it runs, as the updater does;
//   - finds the launcher's main window (class "TARVOZEMA:WIDGETMANAGER" in the
//     process whose id it was given) and posts it "Launcher_Version_Msg".
// Answers, chosen by environment variables that a test sets before it starts
// the launcher (the launcher's children inherit them):
//   REVWATCH_CHECK_ANSWER   answer to a check; default "-4,0": no update.
//                           "3,120" says an update of 3 files, 120 KB, is ready.
//                           "none" never answers.
//   REVWATCH_UPDATE_ANSWER  answer in update mode; default "0,0": the launcher quits.
//   REVWATCH_HOLD_MS        how long to hold the gate after answering (default 0).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char kMainClass[] = "TARVOZEMA:WIDGETMANAGER";

void LogLine(const char* text)
{
    char folder[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", folder, sizeof(folder));
    if (n == 0 || n >= sizeof(folder)) {
        n = GetModuleFileNameA(nullptr, folder, sizeof(folder));
        if (n == 0 || n >= sizeof(folder)) folder[0] = '\0';
        char* slash = strrchr(folder, '\\');
        if (slash) *slash = '\0';
    }
    char path[MAX_PATH + 32];
    _snprintf(path, sizeof(path), "%s\\Revwatch.log", folder);
    path[sizeof(path) - 1] = '\0';
    FILE* f = fopen(path, "ab");
    if (!f) return;
    fprintf(f, "%s\r\n", text);
    fclose(f);
}

// The launcher passes "<pid>,<mode>" alone; a start by hand may put the
// program's name first.
bool ParseCommandLine(const char* cmd, DWORD* pid, int* mode)
{
    const char* p = cmd;
    while (*p == ' ') ++p;
    if (*p == '"') {
        p = strchr(p + 1, '"');
        if (!p) return false;
        ++p;
    } else if (*p && (*p < '0' || *p > '9')) {
        while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    unsigned long id = 0;
    int m = 0;
    if (sscanf(p, "%lu,%d", &id, &m) != 2) return false;
    *pid = id;
    *mode = m;
    return true;
}

struct FindArgs {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindProc(HWND hWnd, LPARAM lp)
{
    FindArgs* a = reinterpret_cast<FindArgs*>(lp);
    char cls[64] = {};
    GetClassNameA(hWnd, cls, sizeof(cls));
    if (strcmp(cls, kMainClass) != 0) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != a->pid) return TRUE;
    a->found = hWnd;
    return FALSE;
}

HWND FindLauncher(DWORD pid, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        FindArgs args = {pid, nullptr};
        EnumWindows(FindProc, reinterpret_cast<LPARAM>(&args));
        if (args.found) return args.found;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

void ReadAnswer(const char* var, const char* fallback, char* out, DWORD size)
{
    DWORD n = GetEnvironmentVariableA(var, out, size);
    if (n == 0 || n >= size) {
        strncpy(out, fallback, size - 1);
        out[size - 1] = '\0';
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char* cmd = GetCommandLineA();
    char line[1200];
    _snprintf(line, sizeof(line), "pid=%lu cmd=%s", GetCurrentProcessId(), cmd);
    line[sizeof(line) - 1] = '\0';
    LogLine(line);

    // The gate is auto-reset and created signalled: taking it tells the
    // launcher that the updater runs until it is set again.
    HANDLE gate = CreateEventA(nullptr, FALSE, TRUE, "VERSION_ALIVE_dlfgs");
    if (gate) WaitForSingleObject(gate, 0);

    DWORD pid = 0;
    int mode = 0;
    int rc = 1;
    if (ParseCommandLine(cmd, &pid, &mode)) {
        char answer[64];
        if (mode == 1) {
            ReadAnswer("REVWATCH_UPDATE_ANSWER", "0,0", answer, sizeof(answer));
        } else {
            ReadAnswer("REVWATCH_CHECK_ANSWER", "-4,0", answer, sizeof(answer));
        }
        long w = 0, l = 0;
        if (strcmp(answer, "none") == 0 || sscanf(answer, "%ld,%ld", &w, &l) != 2) {
            LogLine("answer=none");
            rc = 0;
        } else {
            HWND target = FindLauncher(pid, 10000);
            UINT msg = RegisterWindowMessageA("Launcher_Version_Msg");
            if (target && PostMessageA(target, msg, (WPARAM)w, (LPARAM)l)) {
                _snprintf(line, sizeof(line), "answer=%ld,%ld", w, l);
                rc = 0;
            } else {
                _snprintf(line, sizeof(line), "answer=failed (no main window of %lu)", pid);
            }
            line[sizeof(line) - 1] = '\0';
            LogLine(line);
        }
    } else {
        LogLine("answer=none (bad command line)");
    }

    char hold[32];
    ReadAnswer("REVWATCH_HOLD_MS", "0", hold, sizeof(hold));
    DWORD holdMs = (DWORD)strtoul(hold, nullptr, 10);
    if (holdMs) Sleep(holdMs);
    if (gate) {
        SetEvent(gate);
        CloseHandle(gate);
    }
    return rc;
}
