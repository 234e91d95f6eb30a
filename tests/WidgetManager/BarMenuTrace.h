// The installed launcher's bar writes each menu it builds on the trace
// message to its trace file (without showing it); the end-to-end tests read
// the bar's and the tray's menus from there.
#pragma once
#include "TestSupport.h"

#include <string.h>

#include <string>
#include <vector>

namespace launchertest {

// The bar menu (at a screen point) or the tray menu as the bar builds it now,
// or "(no answer)" when the bar wrote none within the bound.
inline std::string TracedMenu(HWND hBar, UINT nTraceMsg, const std::string& tracePath, bool tray, POINT pt,
                              DWORD waitMs)
{
    const size_t from = testsupport::LineCount(tracePath);
    PostMessageA(hBar, nTraceMsg, tray ? 1 : 0, tray ? 0 : MAKELPARAM((short)pt.x, (short)pt.y));
    const char* tag = tray ? "TrayMenu " : "BarMenu ";
    if (!testsupport::WaitForLine(tracePath, tag, waitMs, from)) return "(no answer)";
    std::vector<std::string> lines = testsupport::ReadLines(tracePath);
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].compare(0, strlen(tag), tag) == 0) return lines[i].substr(strlen(tag));
    return "(no answer)";
}

}  // namespace launchertest
