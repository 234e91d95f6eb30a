/*
 * Finds the browser, quotes its path and launches it without waiting for it. Any step that fails
 * ends the start with FALSE, but only a failed launch is logged.
 */
#include "BrowserStarter.h"

#include <vector>

#include "SystemLookup.h"
#include "TellholdClient.h"

CString CBrowserStarter::CommandLine(LPCSTR pszPath)
{
    CString strLine;
    if (!pszPath || !pszPath[0]) return strLine;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszPath); *p; ++p) {
        // The bytes are read as unsigned, so those of 0x80 and above in a non-English path are not
        // mistaken for control characters.
        if (*p < 0x20 || *p == 0x7F || *p == '"') return strLine;
    }
    strLine.Format("\"%s\"", pszPath);
    return strLine;
}

BOOL CBrowserStarter::Start()
{
    const char* pszBrowser = FindInternetExplorer();
    if (!pszBrowser) return FALSE;
    const CString strPath = pszBrowser;
    const CString strLine = CommandLine(strPath);
    if (strLine.IsEmpty()) return FALSE;
    if (!Run(strPath, strLine)) {
        CTellholdClient::Log("CBrowserStarter", "WidgetManager\\BrowserStarter", __LINE__, "not started", "",
                             (int)GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL CBrowserStarter::Run(LPCSTR pszProgram, LPCSTR pszLine)
{
    // CreateProcess may write into the command line.
    std::vector<char> line(pszLine, pszLine + lstrlenA(pszLine) + 1);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi = {};
    // The program is also named separately from the command line, so Windows does not have to work
    // out where a path with spaces ends.
    if (!CreateProcessA(pszProgram, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return FALSE;
    // Closing the handles does not end the browser; keeping them would leak two handles per start.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}
