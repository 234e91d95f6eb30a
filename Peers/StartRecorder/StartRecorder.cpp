// Stand-in for an outside program that the suite only starts: it does none
// of that program's work. It appends one line with its process id, show
// command and command line to START_RECORDER_LOG in the folder named by the
// environment variable NAVREL_PEER_LOG_DIR (beside itself when that is not
// set), so tests can see that, and how, it was started. Each stand-in that
// needs no more than this builds this file with its own log name.
//   <program>.exe [anything]
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

#ifndef START_RECORDER_LOG
#error "START_RECORDER_LOG names the log file of the stand-in"
#endif

namespace {

void LogFolder(char* out, DWORD size)
{
    DWORD n = GetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", out, size);
    if (n > 0 && n < size) return;
    n = GetModuleFileNameA(nullptr, out, size);
    if (n == 0 || n >= size) {
        out[0] = '\0';
        return;
    }
    char* slash = strrchr(out, '\\');
    if (slash) *slash = '\0';
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int nShowCmd)
{
    char folder[MAX_PATH] = {};
    LogFolder(folder, sizeof(folder));
    char path[MAX_PATH + 32];
    _snprintf(path, sizeof(path), "%s\\%s", folder, START_RECORDER_LOG);
    path[sizeof(path) - 1] = '\0';
    FILE* f = fopen(path, "ab");
    if (f) {
        fprintf(f, "pid=%lu show=%d cmd=%s\r\n", GetCurrentProcessId(), nShowCmd, GetCommandLineA());
        fclose(f);
    }
    return 0;
}
