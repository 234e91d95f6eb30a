// Resource ids of the launcher program.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_WIDGETMANAGER_DIALOG 102
#define IDS_ABOUTBOX 101
#define IDS_CONNECT_FAILED 108
#define IDM_ABOUTBOX 0x0010
#define ID_START_LAUNCHER 1000
