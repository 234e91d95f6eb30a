// Resource ids of the widget library.
#pragma once

#define IDR_WIDGET_MENU 5008
#define ID_WIDGET_MENU_PLACEHOLDER 5009

// Caption-button pictures of the image library: normal, down, over.
#define IDB_WIDGET_MENU_NORMAL 2901
#define IDB_WIDGET_MENU_DOWN 2902
#define IDB_WIDGET_MENU_OVER 2903
#define IDB_WIDGET_CLOSE_NORMAL 2904
#define IDB_WIDGET_CLOSE_DOWN 2905
#define IDB_WIDGET_CLOSE_OVER 2906
#define IDB_WIDGET_HIDE_NORMAL 2907
#define IDB_WIDGET_HIDE_DOWN 2908
#define IDB_WIDGET_HIDE_OVER 2909
