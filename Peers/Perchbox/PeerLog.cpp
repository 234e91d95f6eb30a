/*
 * Builds each log line whole in a local buffer, then opens, appends to and closes the shared file
 * under a named mutex, so no file handle stays open between calls.
 */
#include "PeerLog.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

bool LogEnabled()
{
    char value[8] = {};
    DWORD n = GetEnvironmentVariableA("PERCHBOX_LOG", value, sizeof(value));
    return n > 0 && n < sizeof(value) && strcmp(value, "1") == 0;
}

void LogPath(char* path, size_t size)
{
    char folder[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", folder, sizeof(folder));
    if (n == 0 || n >= sizeof(folder)) {
        n = GetModuleFileNameA(nullptr, folder, sizeof(folder));
        if (n == 0 || n >= sizeof(folder)) folder[0] = '\0';
        char* slash = strrchr(folder, '\\');
        // Cuts the backslash too, since the format below adds its own.
        if (slash) *slash = '\0';
    }
    _snprintf(path, size, "%s\\Perchbox.log", folder);
    path[size - 1] = '\0';
}

}  // namespace

void PeerLog(const char* format, ...)
{
    // Decided at the first call; later changes to the variable have no effect in this process.
    static const bool s_enabled = LogEnabled();
    if (!s_enabled) return;
    char line[1600];
    int n = _snprintf(line, sizeof(line) - 2, "pid=%lu ", GetCurrentProcessId());
    if (n < 0) return;
    va_list args;
    va_start(args, format);
    int m = _vsnprintf(line + n, sizeof(line) - 2 - n, format, args);
    va_end(args);
    // A negative result means the text was cut at the room left. After a 9-character prefix that
    // is 1600 - 2 - 9 = 1589, so n becomes 1598 and the line ending fills the last two bytes.
    if (m < 0) m = (int)(sizeof(line) - 2 - n);
    n += m;
    line[n++] = '\r';
    line[n++] = '\n';
    char path[MAX_PATH + 32];
    LogPath(path, sizeof(path));
    // Appends of several processes are not atomic everywhere: one writer at
    // a time, so no container's line overwrites another's.
    HANDLE hLock = CreateMutexA(nullptr, FALSE, "PerchboxPeerLogLock");
    if (hLock) WaitForSingleObject(hLock, 5000);
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(h, line, (DWORD)n, &written, nullptr);
        CloseHandle(h);
    }
    if (hLock) {
        ReleaseMutex(hLock);
        CloseHandle(hLock);
    }
}
