// Removing widget windows from the taskbar. The real object is the shell's
// taskbar list, made once on the thread that uses it (the bar's monitor
// thread) with COM initialised there; tests give a fake.
#pragma once
#include "Wcl.h"

class ITaskbarTabs {
public:
    virtual ~ITaskbarTabs() {}
    // Removes the window's taskbar button.
    virtual void DeleteTab(HWND hWnd) = 0;
};
// Makes the object on the thread that will use it; NULL when it cannot.
typedef ITaskbarTabs* (*TaskbarTabsFactory)();

// The shell's taskbar list, initialised; NULL when it cannot be had.
ITaskbarTabs* CreateShellTaskbarTabs();
