// Overwrites a text that held a secret before its memory goes back to the heap.
#pragma once
#include "Wcl.h"

inline void WipeString(CString& s)
{
    int n = s.GetLength();
    if (n > 0) {
        LPSTR p = s.GetBuffer(n);
        SecureZeroMemory(p, (SIZE_T)n);
        s.ReleaseBuffer(0);
    }
    s.Empty();
}
