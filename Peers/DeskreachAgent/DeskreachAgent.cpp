// Stand-in for the operator's remote-control agent, which the bridge library
// starts with "-u". It controls nothing: it appends one line with its process
// id, show command and command line to "DeskreachAgent.log" in the folder
// named by NAVREL_PEER_LOG_DIR (beside itself when that is not set), so tests
// can see that, and how, it was started.
//   DeskreachAgent.exe [anything]
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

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
    _snprintf(path, sizeof(path), "%s\\DeskreachAgent.log", folder);
    path[sizeof(path) - 1] = '\0';
    FILE* f = fopen(path, "ab");
    if (f) {
        fprintf(f, "pid=%lu show=%d cmd=%s\r\n", GetCurrentProcessId(), nShowCmd, GetCommandLineA());
        fclose(f);
    }
    return 0;
}
