// Export switch of the widget library and the identifiers that a host and
// the widgets share: the widget commands and the message to the container.
#pragma once
#include "Wcl.h"

#ifdef VEXOWIDGET_BUILDING
#define VEXO_API __declspec(dllexport)
#else
#define VEXO_API __declspec(dllimport)
#endif

// Widget commands: caption buttons, the context menu and the widgets' own
// buttons send these as WM_COMMAND.
#define ID_WIDGET_NEW 8000
#define ID_WIDGET_CLOSE 8001
#define ID_WIDGET_OPTION 8002
#define ID_WIDGET_MENU 8003
#define ID_WIDGET_ALWAYSTOP 8004
#define ID_WIDGET_NOMOVE 8005
#define ID_WIDGET_ENV 8006
#define ID_WIDGET_HIDE 8007
#define ID_WIDGET_CLOSEALL 8008
#define ID_WIDGET_ABOUT 8009
// The range the base class takes; widgets use ids above it for their own.
#define ID_WIDGET_FIRST 8000
#define ID_WIDGET_LAST 8100

// Posted to the container: wParam a WIDGET_CLOSEALL_SIZE-byte block of the
// process heap holding the widget's name, lParam WIDGET_CLOSEALL_SIZE. The
// receiver frees the block with HeapFree after HeapValidate says it is one.
#define WM_WIDGET_CLOSEALL (WM_USER + 1000)
#define WIDGET_CLOSEALL_SIZE 1024

// Size of each caption button and the distance between their tops.
#define WIDGET_BUTTON_WIDTH 50
#define WIDGET_BUTTON_HEIGHT 20
#define WIDGET_BUTTON_PITCH 30
