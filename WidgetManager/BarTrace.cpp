#include "BarTrace.h"

#include <stdio.h>

void CBarTrace::Record(LPCSTR pszLine)
{
    m_calls.Add(pszLine);
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("NAVREL_BAR_TRACE", path, sizeof(path));
    if (n == 0 || n >= sizeof(path)) return;
    FILE* f = fopen(path, "ab");
    if (!f) return;
    fprintf(f, "%s\r\n", pszLine);
    fclose(f);
}
