// A test build of "Navrel Launcher.exe": the same program with a vectored
// exception handler that writes every fatal exception to the file named by
// NAVREL_FATAL_LOG. Under Wine (as on 64-bit Windows) an access violation in
// a window procedure reached by another process's SendMessage is swallowed
// and the process lives on, so hostile-input tests read this file instead of
// only checking that the launcher is still running.
// When NAVREL_ONLINE_EVENT names an event, the computer counts as online
// only while that event is set (Wine always reports a connection).
#include "WidgetManagerApp.h"
#include "FatalException.h"

#include <stdio.h>

CWidgetManagerApp theApp;

namespace {

char g_logPath[MAX_PATH];
char g_onlineEvent[MAX_PATH];

BOOL IsOnlineByTestEvent()
{
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, g_onlineEvent);
    if (!event) return FALSE;
    const BOOL online = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    CloseHandle(event);
    return online;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    if (!info || !info->ExceptionRecord || !testsupport::IsFatalExceptionCode(info->ExceptionRecord->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    HANDLE file = CreateFileA(g_logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char line[96];
        int n = _snprintf(line, sizeof(line), "fatal exception 0x%08lX at %p\r\n", info->ExceptionRecord->ExceptionCode,
                          info->ExceptionRecord->ExceptionAddress);
        DWORD written = 0;
        if (n > 0) WriteFile(file, line, (DWORD)n, &written, nullptr);
        CloseHandle(file);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    DWORD n = GetEnvironmentVariableA("NAVREL_FATAL_LOG", g_logPath, sizeof(g_logPath));
    if (n > 0 && n < sizeof(g_logPath)) AddVectoredExceptionHandler(1, OnException);
    n = GetEnvironmentVariableA("NAVREL_ONLINE_EVENT", g_onlineEvent, sizeof(g_onlineEvent));
    if (n > 0 && n < sizeof(g_onlineEvent)) theApp.SetOnlineCheck(IsOnlineByTestEvent);
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
