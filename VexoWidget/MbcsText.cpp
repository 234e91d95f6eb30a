/*
 * Steps through texts by whole characters, one or two bytes each, so that a trail byte is not
 * mistaken for a letter.
 */
#include "MbcsText.h"

#include <string.h>

namespace {

inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c;
}

}  // namespace

int MbcsCompareNoCase(LPCSTR pszLeft, LPCSTR pszRight)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(pszLeft ? pszLeft : "");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pszRight ? pszRight : "");
    for (;;) {
        // A lead byte just before the terminator counts as a single byte; otherwise the step of
        // two would jump over the zero.
        BOOL bLeadA = *a && IsDBCSLeadByte(*a) && a[1];
        BOOL bLeadB = *b && IsDBCSLeadByte(*b) && b[1];
        if (bLeadA && bLeadB) {
            if (a[0] != b[0]) return (int)a[0] - (int)b[0];
            if (a[1] != b[1]) return (int)a[1] - (int)b[1];
            a += 2;
            b += 2;
            continue;
        }
        if (bLeadA != bLeadB) return (int)*a - (int)*b;
        unsigned char ca = FoldAscii(*a), cb = FoldAscii(*b);
        if (ca != cb) return (int)ca - (int)cb;
        if (!ca) return 0;
        ++a;
        ++b;
    }
}

void MbcsCopyTruncated(char* pszDest, size_t nSize, LPCSTR pszSource)
{
    if (!pszDest || nSize == 0) return;
    size_t n = 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(pszSource ? pszSource : "");
    while (s[n]) {
        size_t nChar = (IsDBCSLeadByte(s[n]) && s[n + 1]) ? 2 : 1;
        // With nSize 4 and a single-byte character followed by two double-byte ones, n goes 1, 3
        // and stops, since 5 exceeds 3; the zero lands in pszDest[3].
        if (n + nChar > nSize - 1) break;
        n += nChar;
    }
    memcpy(pszDest, s, n);
    pszDest[n] = '\0';
}
