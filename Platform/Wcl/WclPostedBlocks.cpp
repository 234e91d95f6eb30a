/*
 * Keeps a list of (window, block) pairs behind one critical section; while a pair is in the list,
 * its block belongs to this object. Post adds the pair, Take removes it and so hands the block to
 * the caller, and FreeFor and the destructor release what is left. Take and the failure path of
 * Post both go through Remove, so the thread that erases a pair decides what becomes of the block.
 */
#include "WclPostedBlocks.h"

#include "WclOwners.h"

CPostedBlocks::CPostedBlocks(PFN_FREE pfnFree) : m_pfnFree(pfnFree ? pfnFree : &CPostedBlocks::FreeByteArray)
{
    InitializeCriticalSection(&m_cs);
}

CPostedBlocks::~CPostedBlocks()
{
    for (const ENTRY& entry : m_entries) m_pfnFree(entry.pBlock);
    m_entries.clear();
    DeleteCriticalSection(&m_cs);
}

void CPostedBlocks::FreeByteArray(void* pBlock)
{
    delete[] static_cast<BYTE*>(pBlock);
}

BOOL CPostedBlocks::Post(HWND hWnd, UINT uMsg, WPARAM wParam, void* pBlock)
{
    if (!pBlock) return FALSE;
    {
        CCriticalSectionLock lock(&m_cs);
        m_entries.push_back(ENTRY{hWnd, pBlock});
    }
    // Recorded before the post: the handler may run before PostMessage returns.
    if (::PostMessageA(hWnd, uMsg, wParam, (LPARAM)pBlock)) return TRUE;
    if (Remove(hWnd, pBlock)) m_pfnFree(pBlock);
    return FALSE;
}

BOOL CPostedBlocks::Remove(HWND hWnd, const void* pBlock)
{
    CCriticalSectionLock lock(&m_cs);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Both fields must match, so a block recorded for one window is not handed out for
        // another. One match is erased per call.
        if (m_entries[i].hWnd == hWnd && m_entries[i].pBlock == pBlock) {
            m_entries.erase(m_entries.begin() + (ptrdiff_t)i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CPostedBlocks::Take(HWND hWnd, LPARAM pBlock)
{
    if (!pBlock) return FALSE;
    return Remove(hWnd, reinterpret_cast<const void*>(pBlock));
}

void CPostedBlocks::FreeFor(HWND hWnd)
{
    // The blocks are collected under the lock and freed after it, so the free function runs
    // without holding up other threads.
    std::vector<void*> orphans;
    {
        CCriticalSectionLock lock(&m_cs);
        for (size_t i = 0; i < m_entries.size();) {
            if (m_entries[i].hWnd == hWnd) {
                orphans.push_back(m_entries[i].pBlock);
                m_entries.erase(m_entries.begin() + (ptrdiff_t)i);
            } else {
                ++i;
            }
        }
    }
    for (void* pBlock : orphans) m_pfnFree(pBlock);
}

int CPostedBlocks::GetCount(HWND hWnd) const
{
    CCriticalSectionLock lock(&m_cs);
    if (!hWnd) return (int)m_entries.size();
    int n = 0;
    for (const ENTRY& entry : m_entries) {
        if (entry.hWnd == hWnd) ++n;
    }
    return n;
}
