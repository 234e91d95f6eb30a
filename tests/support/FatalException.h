// Which exception codes mean a fault, for the guards that count them (the
// test programs' own, the test build of the launcher and the container
// stand-in), and the fatal log those programs write.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdio.h>

namespace testsupport {

inline bool IsFatalExceptionCode(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_IN_PAGE_ERROR:
    case 0xC0000374:  // heap corruption
    case 0xC0000409:  // stack buffer overrun
        return true;
    default:
        return false;
    }
}

namespace fatallog {

inline char* Path()
{
    static char s_szPath[MAX_PATH];
    return s_szPath;
}

inline LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    if (!info || !info->ExceptionRecord || !IsFatalExceptionCode(info->ExceptionRecord->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    HANDLE file = CreateFileA(Path(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char line[96];
        int n = _snprintf(line, sizeof(line), "fatal exception 0x%08lX at %p\r\n", info->ExceptionRecord->ExceptionCode,
                          info->ExceptionRecord->ExceptionAddress);
        DWORD written = 0;
        if (n > 0) WriteFile(file, line, (DWORD)n, &written, nullptr);
        CloseHandle(file);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace fatallog

// When NAVREL_FATAL_LOG names a file, every fatal exception of this process
// is appended to it as one line, swallowed ones included (under Wine a fault
// in a window procedure reached by another process's SendMessage is).
inline void WriteFatalExceptionsToEnvironmentLog()
{
    const DWORD n = GetEnvironmentVariableA("NAVREL_FATAL_LOG", fatallog::Path(), MAX_PATH);
    if (n > 0 && n < MAX_PATH) AddVectoredExceptionHandler(1, fatallog::OnException);
}

}  // namespace testsupport
