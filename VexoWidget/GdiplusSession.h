// GDI+ for the widgets of this process: started by the first widget object,
// before any widget draws, and shut down when the last one goes. Never from
// DllMain, where GDI+ must not start or stop.
#pragma once
#include "VexoWidgetDefs.h"

class VEXO_API CGdiplusSession {
public:
    // FALSE when GDI+ could not start; the count is taken anyway, so every
    // AddRef has its Release.
    static BOOL AddRef();
    static void Release();
    static BOOL IsRunning();

private:
    CGdiplusSession() = delete;
};
