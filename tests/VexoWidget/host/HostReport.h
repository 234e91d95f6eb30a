// Lines the host writes for the test that started it (VEXO_HOST_REPORT).
#pragma once
#include "Wcl.h"

#include <stdarg.h>
#include <stdio.h>

// Each line opens, appends to and closes the file, so the test can read it while the host runs.
class CHostReport {
public:
    static void Line(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 1, 2)))
    {
        char szPath[MAX_PATH];
        DWORD n = GetEnvironmentVariableA("VEXO_HOST_REPORT", szPath, sizeof(szPath));
        // Unset or too long a path: reporting is silently off.
        if (n == 0 || n >= sizeof(szPath)) return;
        char szLine[1200];
        va_list args;
        va_start(args, pszFormat);
        int nLen = _vsnprintf(szLine, sizeof(szLine) - 3, pszFormat, args);
        va_end(args);
        // A negative result means the text didn't fit; the line is cut at 1197 bytes, leaving room
        // for the line end.
        if (nLen < 0) nLen = (int)sizeof(szLine) - 3;
        szLine[nLen++] = '\r';
        szLine[nLen++] = '\n';
        HANDLE hFile = CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE) return;
        DWORD dwWritten = 0;
        WriteFile(hFile, szLine, (DWORD)nLen, &dwWritten, NULL);
        CloseHandle(hFile);
    }
};
