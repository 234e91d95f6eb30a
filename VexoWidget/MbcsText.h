// Comparison of multibyte texts of the system code page without regard to
// case: only single-byte letters fold, the two bytes of a double-byte
// character compare exactly (a trail byte 'A' is not a trail byte 'a').
#pragma once
#include <windows.h>

// <0, 0 or >0 like strcmp; NULL counts as the empty text.
int MbcsCompareNoCase(LPCSTR pszLeft, LPCSTR pszRight);

// Copies at most nSize - 1 bytes and always ends the copy with a zero; never
// splits a double-byte character. nSize must be at least 1.
void MbcsCopyTruncated(char* pszDest, size_t nSize, LPCSTR pszSource);
