// The fixed names, records and codes through which the launcher and the
// widget containers talk. The containers are built against them, so nothing
// here may change. Plain Windows types only: the container includes this
// header without the window-class layer.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stddef.h>

// Broadcast by the launcher to all applications.
#define MANAGER_WIDGET_MSG_NAME "Manager_Widget_Msg"
#define MANAGER_MSG_CLOSING 2
#define MANAGER_MSG_LOGIN_STATE 3

// Data that goes with a broadcast; written only by the launcher.
#define WIDGET_SHARED_MEM_NAME "/SHARED_MEM/Launcher/Widget"
#define WIDGET_SHARED_MEM_SIZE 1024

// Exists while that widget reads or writes the shared memory.
#define WIDGET_EVENT_FORMAT "WIDGET_%d_EVENT"

// Set by the login flow when a login attempt ends.
#define WIDGET_LOGIN_EVENT_NAME "LOGIN_EVENT"

// The container program and its folder of saved widgets, in the program folder.
#define CONTAINER_PROGRAM_NAME "Perchbox.exe"
#define EXECUTING_WIDGETS_FOLDER "ExecutingWidgets"

// The program name slot of both command lines holds the fixed word "vexo".
#define CONTAINER_CMD_RUN "vexo name:%s/id:%s/myid:%s"
#define CONTAINER_CMD_SETTING "vexo setting:%s/myid:%s"

// WM_COPYDATA codes (dwData).
#define CONTAINER_REPORT_STARTED 1
#define CONTAINER_REPORT_ENDED 2
#define CONTAINER_REPORT_CLOSE_NAME 3
#define LAUNCHER_COPYDATA_WIDGET_COUNT 4

#define CONTAINER_CLOSE_NAME_MAX 1024

// Commands the launcher gives a widget window.
#define ID_WIDGET_NEW 8000
#define ID_WIDGET_ENV 8006
#define ID_WIDGET_CLOSEALL 8008
#define ID_XCM_REFRESH_USAGE 8102
// Posted by a widget to its container: wParam a 1024-byte heap block with the
// widget's name, lParam 1024; the container frees the block.
#define WM_WIDGET_CLOSEALL (WM_USER + 1000)

// Widget names the launcher itself knows (exact bytes).
#define XCM_WIDGET_NAME "XCM위젯"

#define RUNNING_WIDGET_NAME_SIZE 512

// The record of one running widget, as the container writes it (little
// endian, no padding). Window handles travel as 32-bit values.
#pragma pack(push, 1)
struct RUNNING_WIDGET_INFO {
    INT32 nWidgetID;
    UINT32 hWidgetWnd;
    UINT32 hContainerWnd;
    char szWidgetName[RUNNING_WIDGET_NAME_SIZE];
    INT32 nMenuID;
    INT32 bNeedLogin;
};
#pragma pack(pop)

static_assert(sizeof(RUNNING_WIDGET_INFO) == 532, "the container writes 532 bytes");
static_assert(offsetof(RUNNING_WIDGET_INFO, nWidgetID) == 0, "nWidgetID at 0");
static_assert(offsetof(RUNNING_WIDGET_INFO, hWidgetWnd) == 4, "hWidgetWnd at 4");
static_assert(offsetof(RUNNING_WIDGET_INFO, hContainerWnd) == 8, "hContainerWnd at 8");
static_assert(offsetof(RUNNING_WIDGET_INFO, szWidgetName) == 12, "szWidgetName at 12");
static_assert(offsetof(RUNNING_WIDGET_INFO, nMenuID) == 524, "nMenuID at 524");
static_assert(offsetof(RUNNING_WIDGET_INFO, bNeedLogin) == 528, "bNeedLogin at 528");

inline HWND WidgetWindowOf(const RUNNING_WIDGET_INFO& info)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(info.hWidgetWnd));
}
inline HWND ContainerWindowOf(const RUNNING_WIDGET_INFO& info)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(info.hContainerWnd));
}
inline UINT32 WindowToField(HWND hWnd)
{
    return static_cast<UINT32>(reinterpret_cast<UINT_PTR>(hWnd));
}

// Whether a text may stand in one field of a container command line: the
// fields are separated by '/', and a quote or a control character would let
// it end the command line's field or argument. Lead bytes of code page 949
// take their trail byte along (trail bytes are never '/' or '"', but a
// cut-off lead byte at the end is refused).
inline BOOL IsSafeCommandField(LPCSTR psz)
{
    if (!psz) return TRUE;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(psz); *p; ++p) {
        if (IsDBCSLeadByteEx(949, *p)) {
            if (!p[1]) return FALSE;
            ++p;
            continue;
        }
        if (*p < 0x20 || *p == 0x7F || *p == '/' || *p == '"') return FALSE;
    }
    return TRUE;
}
