// Stand-in for the installation's clean-up program that the launcher starts
// hidden at every start. It cleans nothing: it appends one line with its
// process id and command line to "Wipecart.log" in the folder named by the
// environment variable NAVREL_PEER_LOG_DIR (beside itself when that is not
// set), so tests can see that, and how, it was started.
//   Wipecart.exe [anything]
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
    _snprintf(path, sizeof(path), "%s\\Wipecart.log", folder);
    path[sizeof(path) - 1] = '\0';
    FILE* f = fopen(path, "ab");
    if (f) {
        fprintf(f, "pid=%lu show=%d cmd=%s\r\n", GetCurrentProcessId(), nShowCmd, GetCommandLineA());
        fclose(f);
    }
    return 0;
}
