// What the tests' stand-ins for the bar do with real containers: the
// reports' copies they post to themselves, as the bar does, and the end of
// the container processes once the registry has told them to go.
#pragma once
#include "ContainerProtocol.h"
#include "TestSupport.h"

#include <string.h>

#include <set>
#include <vector>

namespace containertest {

// Waits, pumping, until every process has ended; those still running at the
// bound are ended by force so the next test starts clean.
inline void AwaitProcessesEnd(const std::vector<DWORD>& pids, DWORD timeoutMs)
{
    std::vector<HANDLE> handles;
    for (DWORD pid : pids) {
        HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        if (h) handles.push_back(h);
    }
    testsupport::PumpUntil(
        [&] {
            for (HANDLE h : handles)
                if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) return false;
            return true;
        },
        timeoutMs);
    for (HANDLE h : handles) {
        if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) TerminateProcess(h, 9);
        CloseHandle(h);
    }
}

// Copies of accepted reports, posted by a window to itself: a posted message
// carries no sender, so the window frees only a copy it made and still holds.
class CReportCopies {
public:
    CReportCopies() = default;
    CReportCopies(const CReportCopies&) = delete;
    CReportCopies& operator=(const CReportCopies&) = delete;
    ~CReportCopies() { Clear(); }

    // Posts a copy of the report to hWnd as nMessage, the kind in wParam.
    void Post(HWND hWnd, UINT nMessage, const COPYDATASTRUCT* pcds)
    {
        const bool bName = pcds->dwData == CONTAINER_REPORT_CLOSE_NAME;
        const size_t size = bName ? CONTAINER_CLOSE_NAME_MAX + 1 : sizeof(RUNNING_WIDGET_INFO);
        BYTE* p = new BYTE[size]();
        memcpy(p, pcds->lpData, pcds->cbData < size ? pcds->cbData : size);
        if (!bName) reinterpret_cast<RUNNING_WIDGET_INFO*>(p)->szWidgetName[RUNNING_WIDGET_NAME_SIZE - 1] = '\0';
        m_held.insert(p);
        PostMessageA(hWnd, nMessage, (WPARAM)pcds->dwData, (LPARAM)p);
    }
    // The copy a posted message carries, now the caller's (delete[]), or NULL
    // when it is not one this holder made and still holds.
    BYTE* Take(LPARAM lParam)
    {
        BYTE* p = reinterpret_cast<BYTE*>(lParam);
        return m_held.erase(p) ? p : nullptr;
    }
    void Clear()
    {
        for (BYTE* p : m_held) delete[] p;
        m_held.clear();
    }

private:
    std::set<BYTE*> m_held;
};

}  // namespace containertest
