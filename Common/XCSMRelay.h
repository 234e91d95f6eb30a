// The owner-window side of the connection manager's messages: the manager
// sends its answers and events with WM_COPYDATA to the window named in each
// request. That window's WM_COPYDATA handler hands the message to OnCopyData,
// which copies the accepted bytes to the heap and posts the copy (code 0 of
// the client's notification) to the owner; the handler of that posted message
// calls OnDataEvent, which gives the bytes to the client and frees the copy.
// So parsing never runs inside the manager's SendMessage.
//
// Any local program can post that notification too, with any address in
// lParam: the relay keeps every copy it posted and OnDataEvent follows and
// frees only one it still holds. Copies still queued when the relay goes
// are freed with it.
#pragma once
#include "Wcl.h"
#include "WclPostedBlocks.h"

class CXCSMManager;

// The heap copy posted in lParam: the byte count, then the bytes.
struct XCSM_COPY_BLOCK {
    DWORD cbData;
    BYTE abData[1];
};

// The largest message the manager's protocol can need: a few items whose
// texts are cut to 1023 bytes. A larger copy is refused before anything is
// read from it.
#define XCSM_MAX_MESSAGE_BYTES (64 * 1024)

class CXCSMRelay {
public:
    explicit CXCSMRelay(HWND hOwner);
    CXCSMRelay(const CXCSMRelay&) = delete;
    CXCSMRelay& operator=(const CXCSMRelay&) = delete;

    // Always TRUE (the sender learns nothing). Accepts only dwData 0x401
    // with 1 to XCSM_MAX_MESSAGE_BYTES of data, from the manager's window in
    // a process that runs the manager's program, and not while the owner is
    // being destroyed.
    BOOL OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds, BOOL bClosing);

    // The handler of the posted code 0: when lParam is a copy this relay
    // posted and still holds, hands bytes and count to the client (when
    // there is one) and frees the copy. Anything else is logged and dropped.
    int OnDataEvent(CXCSMManager* pClient, LPARAM lParam);

    // Copies posted and not yet handled.
    int GetQueuedCount() const { return m_blocks.GetCount(m_hOwner); }

    // Messages refused because of their sender, kind or size.
    LONG GetRefusedCount() const { return m_nRefused; }

    // The window is the one FindWindow gives for the manager's class, and its
    // process runs the manager's program (the path of its settings).
    // WM_COPYDATA tells a receiver nothing about its sender: hSender is the
    // wParam the sender chose, so a program that names the real manager's
    // window passes. This refuses strays and programs that name no window
    // or their own; it does not authenticate. What an accepted message can
    // cause is bounded instead (size here, one box per cause in the owner).
    static BOOL IsManagerWindow(HWND hSender);
    // The full program path of a process, or empty when it cannot be read.
    static CString ProcessImagePath(DWORD dwProcessId);

private:
    void Refuse(LPCSTR reason, int line);

    static void FreeBlock(void* pBlock);

    HWND m_hOwner;
    LONG m_nRefused;
    CPostedBlocks m_blocks;
};
