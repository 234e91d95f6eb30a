/*
 * Keeps a process-wide, lock-protected list of modules and searches it for resources. Lookups take
 * a snapshot under the lock and then search it in order without holding the lock, starting with
 * the handle set by AfxSetResourceHandle or, by default, the program. Libraries join and leave
 * through the add and remove functions.
 */
#include "WclModule.h"

#include <vector>

#include "WclOwners.h"

namespace {

struct ResourceChain {
    CCriticalSection lock;
    std::vector<HINSTANCE> modules;
    HINSTANCE resourceHandle = nullptr;
};

// The chain is built on first call, so it is ready even for callers running during static
// initialisation.
ResourceChain& Chain()
{
    static ResourceChain chain;
    return chain;
}

// The program's own resources come first, as the host of every library.
std::vector<HINSTANCE> Snapshot()
{
    CCriticalSectionLock lock(Chain().lock);
    std::vector<HINSTANCE> all;
    // A handle that has been set takes the program's place; the program is then searched only if
    // it was also added.
    HINSTANCE first = Chain().resourceHandle ? Chain().resourceHandle : GetModuleHandleA(nullptr);
    all.push_back(first);
    for (HINSTANCE h : Chain().modules) {
        // The first module may be registered too, and is not searched twice.
        if (h != first) all.push_back(h);
    }
    return all;
}

}  // namespace

void WclAddResourceModule(HINSTANCE hModule)
{
    if (!hModule) return;
    CCriticalSectionLock lock(Chain().lock);
    for (HINSTANCE h : Chain().modules) {
        // Adds are not counted, so one removal undoes any number of them.
        if (h == hModule) return;
    }
    Chain().modules.push_back(hModule);
}

void WclRemoveResourceModule(HINSTANCE hModule)
{
    CCriticalSectionLock lock(Chain().lock);
    auto& m = Chain().modules;
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i] == hModule) {
            m.erase(m.begin() + (long)i);
            return;
        }
    }
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    for (HINSTANCE h : Snapshot()) {
        if (FindResourceA(h, lpszName, lpszType)) return h;
    }
    return nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    CCriticalSectionLock lock(Chain().lock);
    return Chain().resourceHandle ? Chain().resourceHandle : GetModuleHandleA(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInst)
{
    CCriticalSectionLock lock(Chain().lock);
    // Null restores the program as the default.
    Chain().resourceHandle = hInst;
}

HINSTANCE AfxGetInstanceHandle()
{
    return GetModuleHandleA(nullptr);
}

int WclLoadString(UINT nID, LPSTR lpBuffer, int nBufferMax)
{
    if (!lpBuffer || nBufferMax <= 0) return 0;
    lpBuffer[0] = '\0';
    // Strings live in blocks of 16; the block's presence says which module has it.
    LPCSTR block = MAKEINTRESOURCEA((nID >> 4) + 1);
    for (HINSTANCE h : Snapshot()) {
        // String 100 is in block 7 (100 / 16 = 6, plus 1), which covers 96 to 111. A block may
        // exist with this entry blank; LoadStringA then returns 0 and the search goes on.
        if (!FindResourceA(h, block, (LPCSTR)RT_STRING)) continue;
        int n = LoadStringA(h, nID, lpBuffer, nBufferMax);
        if (n > 0) return n;
    }
    return 0;
}
