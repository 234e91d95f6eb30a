// The owner-window side of the connection manager's messages: the manager
// sends its answers and events with WM_COPYDATA to the window named in each
// request. That window's WM_COPYDATA handler hands the message to OnCopyData,
// which copies the accepted bytes to the heap and posts the copy (code 0 of
// the client's notification) to the owner; the handler of that posted message
// calls OnDataEvent, which gives the bytes to the client and frees the copy.
// So parsing never runs inside the manager's SendMessage.
#pragma once
#include "Wcl.h"

class CXCSMManager;

// The heap copy posted in lParam: the byte count, then the bytes.
struct XCSM_COPY_BLOCK {
    DWORD cbData;
    BYTE abData[1];
};

class CXCSMRelay {
public:
    explicit CXCSMRelay(HWND hOwner);

    // Always TRUE (the sender learns nothing). Accepts only dwData 0x401
    // with data, from the manager's window in a process that runs the
    // manager's program, and not while the owner is being destroyed.
    BOOL OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds, BOOL bClosing);

    // The handler of the posted code 0: hands bytes and count to the client
    // (when there is one) and frees the copy in every case.
    static int OnDataEvent(CXCSMManager* pClient, LPARAM lParam);

    // Messages refused because of their sender, kind or size.
    LONG GetRefusedCount() const { return m_nRefused; }

    // The window is the one FindWindow gives for the manager's class, and its
    // process runs the manager's program (the path of its settings).
    static BOOL IsManagerWindow(HWND hSender);
    // The full program path of a process, or empty when it cannot be read.
    static CString ProcessImagePath(DWORD dwProcessId);

private:
    void Refuse(LPCSTR reason, int line);

    HWND m_hOwner;
    LONG m_nRefused;
};
