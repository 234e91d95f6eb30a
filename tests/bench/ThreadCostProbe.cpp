// What a thread costs in resident memory under Wine, by the way it is made:
// the stack reserve asked for, a thread that never ran, threads that ended,
// and thread-pool waits in place of threads that only wait. Each case runs in
// a child process of its own, since an ended thread leaves memory behind that
// would count for the next case; the figure is the child's working set after
// the threads are made (or have ended), less its working set before.
//
//   bench_threads.exe            prints one line a case, KiB over the baseline
//
// A measuring tool for the launcher's worker threads, not a test and not a
// row of scripts/bench. Observed on Wine 8 (i686): about 970 KiB for every
// live thread whatever its stack reserve (the part of the thread's region
// below the stack, which Wine keeps for its own side of the thread, is nearly
// all touched); one ended thread's region stays until the next thread ends;
// a pool wait costs a wait thread of its own, which stays.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int kThreads = 4;

struct Case {
    const char* name;
    int threads;
    DWORD stackSize;
    DWORD flags;
    bool end;       // let the threads end before reading
    bool poolWait;  // RegisterWaitForSingleObject instead of threads
};

const Case kCases[] = {
    {"baseline (no thread)", 0, 0, 0, false, false},
    {"1 live thread, the program's stack reserve", 1, 0, 0, false, false},
    {"4 live threads, the program's stack reserve", kThreads, 0, 0, false, false},
    {"4 live threads, 256 KiB reserve", kThreads, 256 * 1024, STACK_SIZE_PARAM_IS_A_RESERVATION, false, false},
    {"4 live threads, 64 KiB reserve", kThreads, 64 * 1024, STACK_SIZE_PARAM_IS_A_RESERVATION, false, false},
    {"4 threads made suspended, never run", kThreads, 0, CREATE_SUSPENDED, false, false},
    {"1 thread that ended", 1, 0, 0, true, false},
    {"4 threads that ended", kThreads, 0, 0, true, false},
    {"1 pool wait (callback in the wait thread)", 1, 0, 0, false, true},
    {"4 pool waits (callback in the wait thread)", kThreads, 0, 0, false, true},
};

HANDLE g_hGo = nullptr;

DWORD WINAPI WaitForGo(LPVOID)
{
    WaitForSingleObject(g_hGo, INFINITE);
    return 0;
}

VOID CALLBACK OnGo(PVOID, BOOLEAN) {}

long WorkingSetKiB()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc))) return -1;
    return (long)(pmc.WorkingSetSize / 1024);
}

// Wine maps a thread's memory as it starts; give it the moment it needs
// rather than poll, since nothing signals "fully mapped".
void Settle() { Sleep(300); }

int RunCase(const Case& c)
{
    g_hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Settle();
    const long before = WorkingSetKiB();
    HANDLE handles[kThreads] = {};
    if (c.poolWait) {
        for (int i = 0; i < c.threads; ++i)
            RegisterWaitForSingleObject(&handles[i], g_hGo, OnGo, nullptr, INFINITE,
                                        WT_EXECUTEINWAITTHREAD | WT_EXECUTEONLYONCE);
    } else {
        for (int i = 0; i < c.threads; ++i)
            handles[i] = CreateThread(nullptr, c.stackSize, WaitForGo, nullptr, c.flags, nullptr);
        if (c.end) {
            SetEvent(g_hGo);
            WaitForMultipleObjects(c.threads, handles, TRUE, 10000);
        }
    }
    Settle();
    const long after = WorkingSetKiB();
    printf("%ld\n", after - before);
    fflush(stdout);
    SetEvent(g_hGo);
    for (int i = 0; i < c.threads; ++i) {
        if (!handles[i]) continue;
        if (c.poolWait) {
            UnregisterWaitEx(handles[i], INVALID_HANDLE_VALUE);
        } else {
            if (c.flags & CREATE_SUSPENDED) ResumeThread(handles[i]);
            WaitForSingleObject(handles[i], 10000);
            CloseHandle(handles[i]);
        }
    }
    CloseHandle(g_hGo);
    return 0;
}

// The child's one line of output, read through a pipe.
long RunChild(int index)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char cmd[MAX_PATH + 32];
    wsprintfA(cmd, "\"%s\" %d", self, index);
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0)) return -1;
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    long value = -1;
    if (CreateProcessA(self, cmd, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(hWrite);
        hWrite = nullptr;
        char text[64] = {};
        DWORD got = 0, total = 0;
        while (total < sizeof(text) - 1 && ReadFile(hRead, text + total, sizeof(text) - 1 - total, &got, nullptr) && got)
            total += got;
        value = atol(text);
        WaitForSingleObject(pi.hProcess, 30000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (hWrite) CloseHandle(hWrite);
    CloseHandle(hRead);
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = (int)(sizeof(kCases) / sizeof(kCases[0]));
    if (argc > 1) {
        const int index = atoi(argv[1]);
        return index >= 0 && index < count ? RunCase(kCases[index]) : 2;
    }
    printf("%-48s %10s\n", "case", "KiB");
    for (int i = 0; i < count; ++i) printf("%-48s %10ld\n", kCases[i].name, RunChild(i));
    return 0;
}
