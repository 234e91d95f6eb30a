// CBarTrace: what the main window has asked of the bar, one line per call
// ("SetRssiLevel 17 1"). When the environment variable NAVREL_BAR_TRACE names
// a file, each line is also appended to it, so a test in another process can
// follow the bar.
#pragma once
#include "Wcl.h"

class CBarTrace {
public:
    CBarTrace() {}
    void Record(LPCSTR pszLine);
    const CStringArray& Calls() const { return m_calls; }

    // Whether NAVREL_BAR_TRACE names a file.
    static BOOL IsFileEnabled();
    // A menu as one line: items "text=id" separated by '|', a separator "-",
    // a popup "text[...]" with its items, a checked item with a '*' in front.
    static CString DescribeMenu(HMENU hMenu);

private:
    CBarTrace(const CBarTrace&) = delete;
    CBarTrace& operator=(const CBarTrace&) = delete;

    CStringArray m_calls;
};
