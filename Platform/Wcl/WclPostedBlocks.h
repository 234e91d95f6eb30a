// CPostedBlocks: heap blocks handed to a window in a posted message's lParam,
// from the post until that message's handler takes them.
//
// A posted message carries no sender, and any local process may post to our
// windows: a handler that followed or freed whatever lParam arrived could be
// made to free any address. So the code that posts a block records it here
// first, and the handler follows or frees only a block that Take hands back.
// Anything else is a forgery (or a repeat) to drop. Blocks still recorded
// when their window goes, or when the record itself goes, are freed here.
//
// Thread-safe: a worker thread may post while the window's thread takes.
#pragma once
#include "WclDefs.h"

#include <vector>

class WCL_API CPostedBlocks {
public:
    // Frees one block, in the allocator family the poster used.
    typedef void (*PFN_FREE)(void* pBlock);

    explicit CPostedBlocks(PFN_FREE pfnFree);
    ~CPostedBlocks();
    CPostedBlocks(const CPostedBlocks&) = delete;
    CPostedBlocks& operator=(const CPostedBlocks&) = delete;

    // Records the block for hWnd and posts it there. When the post fails the
    // block is freed (unless FreeFor took it meanwhile) and the result is FALSE.
    BOOL Post(HWND hWnd, UINT uMsg, WPARAM wParam, void* pBlock);
    // TRUE when pBlock was posted to hWnd and not taken since: the caller
    // owns it from now on. FALSE for anything else; nothing is freed then.
    BOOL Take(HWND hWnd, LPARAM pBlock);
    // Frees every block posted to hWnd that nobody took; for its window's end.
    void FreeFor(HWND hWnd);
    // Blocks held for hWnd (NULL: for any window).
    int GetCount(HWND hWnd = nullptr) const;

    static void FreeByteArray(void* pBlock);

private:
    struct ENTRY {
        HWND hWnd;
        void* pBlock;
    };

    BOOL Remove(HWND hWnd, const void* pBlock);

    PFN_FREE m_pfnFree;
    mutable CRITICAL_SECTION m_cs;
    std::vector<ENTRY> m_entries;
};
