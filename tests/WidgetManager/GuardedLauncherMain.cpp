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


CWidgetManagerApp theApp;

namespace {

char g_onlineEvent[MAX_PATH];

BOOL IsOnlineByTestEvent()
{
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, g_onlineEvent);
    if (!event) return FALSE;
    const BOOL online = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    CloseHandle(event);
    return online;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    testsupport::WriteFatalExceptionsToEnvironmentLog();
    const DWORD n = GetEnvironmentVariableA("NAVREL_ONLINE_EVENT", g_onlineEvent, sizeof(g_onlineEvent));
    if (n > 0 && n < sizeof(g_onlineEvent)) theApp.SetOnlineCheck(IsOnlineByTestEvent);
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
