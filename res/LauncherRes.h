// Resource ids of the launcher program.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_WIDGETMANAGER_DIALOG 102
#define IDS_ABOUTBOX 101
#define IDS_CONNECT_FAILED 108
#define IDM_ABOUTBOX 0x0010
#define ID_START_LAUNCHER 1000

// Drag images of the application bar (drawn by make_drag_bitmaps.py).
#define IDB_DRAG_HORZ_BAR 154
#define IDB_DRAG_VERT_BAR 155
#define IDB_DRAG_FLOATING 161
#define IDD_LAUNCHER_BAR 103
#define IDR_LAUNCHER_MENU 130
