// Stand-in for the web browser that the launcher starts on an address. Tests
// copy it as "iexplore.exe" into a folder and point the browser's setup key
// at that folder. It shows nothing: it appends one block to "browser.log"
// beside itself, a line "argc=N" and a line "argv[i]=..." for every argument
// as the C runtime splits the command line, so a test sees whether an
// address arrived as one argument, and a line "show=N" with the show
// command it was started with (-1 when none was given).
//   iexplore.exe [address]
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH + 32] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    strcat(path, "browser.log");
    FILE* f = fopen(path, "ab");
    if (!f) return 1;
    fprintf(f, "argc=%d\r\n", __argc - 1);
    for (int i = 1; i < __argc; ++i) fprintf(f, "argv[%d]=%s\r\n", i, __argv[i]);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    GetStartupInfoA(&si);
    fprintf(f, "show=%d\r\n", (si.dwFlags & STARTF_USESHOWWINDOW) ? (int)si.wShowWindow : -1);
    fclose(f);
    return 0;
}
