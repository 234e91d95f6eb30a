// Stand-in for the maker's diagnostic log sink: appends every call, one line
// each, to the file named by the environment variable TELLHOLD_LOG, or to
// Tellhold.log beside this library. Tests read that file to see what a
// program logged.
#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

HMODULE g_hSelf = NULL;
CRITICAL_SECTION g_lock;

void LogPath(char* out, DWORD size)
{
    DWORD n = GetEnvironmentVariableA("TELLHOLD_LOG", out, size);
    if (n > 0 && n < size) return;
    n = GetModuleFileNameA(g_hSelf, out, size);
    char* slash = (n > 0 && n < size) ? strrchr(out, '\\') : NULL;
    if (!slash) {
        out[0] = '\0';
        return;
    }
    strcpy(slash + 1, "Tellhold.log");
}

void AppendLine(const char* kind, const char* subject, const char* source, int line, const char* tag, const char* text,
                int number)
{
    char path[MAX_PATH + 1] = {};
    LogPath(path, MAX_PATH);
    if (!path[0]) return;
    EnterCriticalSection(&g_lock);
    FILE* f = fopen(path, "ab");
    if (f) {
        fprintf(f, "%s|%lu|%s|%s|%d|%s|%s|%d\r\n", kind, GetCurrentProcessId(), subject ? subject : "",
                source ? source : "", line, tag ? tag : "", text ? text : "", number);
        fclose(f);
    }
    LeaveCriticalSection(&g_lock);
}

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl TellholdSendMessage(int kind, const char* subject, const char* source, int line,
                                                      const char* tag, const char* text, int number)
{
    (void)kind;
    AppendLine("MSG", subject, source, line, tag, text, number);
    return 1;
}

#ifndef TELLHOLD_WITHOUT_EXCEPTION_ENTRY
__declspec(dllexport) int __cdecl TellholdSendException(int kind, const char* subject, const char* source, int line,
                                                        const char* text)
{
    (void)kind;
    AppendLine("EXC", subject, source, line, "", text, 0);
    return 1;
}
#endif

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_hSelf = hInst;
        InitializeCriticalSection(&g_lock);
        DisableThreadLibraryCalls(hInst);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}

}  // extern "C"
