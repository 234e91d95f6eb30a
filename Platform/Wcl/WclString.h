// CString: the suite's owned multibyte text, one pointer wide.
//
// Byte-based like the code that uses it: lengths and positions count bytes in
// the system code page. The pointer addresses the characters; the lengths sit
// in a header in front of them, so the object itself is exactly one pointer,
// which the exported field layouts rely on.
#pragma once
#include "WclDefs.h"
#include <stdarg.h>

class WCL_API CString {
public:
    CString();
    CString(const CString& src);
    CString(CString&& src) noexcept;
    CString(LPCSTR psz);
    CString(LPCSTR pch, int nLength);
    CString(char ch, int nRepeat = 1);
    ~CString();

    CString& operator=(const CString& src);
    CString& operator=(CString&& src) noexcept;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    CString& operator+=(const CString& s);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);

    operator LPCSTR() const { return m_pchData; }
    LPCSTR GetString() const { return m_pchData; }

    int GetLength() const;
    BOOL IsEmpty() const { return m_pchData[0] == '\0' && GetLength() == 0; }
    void Empty();

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }

    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;
    CString Tokenize(LPCSTR pszTokens, int& iStart) const;

    // Case changes touch single-byte letters only; double-byte characters
    // (their trail bytes may look like letters) are left as they are.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR pszTargets);

    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    void Format(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void AppendFormat(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void FormatV(LPCSTR pszFormat, va_list args);
    void Append(LPCSTR pch, int nLength);

    // Looks the string up in the resource chain (the program, then every
    // library that joined it).
    BOOL LoadString(UINT nID);

    LPSTR GetBuffer(int nMinBufLength = 0);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void Truncate(int nNewLength);
    void SetString(LPCSTR pch, int nLength);

private:
    struct Data;
    Data* GetData() const;
    void Alloc(int nLen);
    void Release();
    void AssignCopy(LPCSTR pch, int nLen);
    void ConcatInPlace(LPCSTR pch, int nLen);
    void EnsureCapacity(int nLen);

    LPSTR m_pchData;
};

static_assert(sizeof(CString) == sizeof(void*), "CString must stay one pointer wide");

// The first occurrence of the needle in [p, pEnd), byte by byte, or NULL
// (p itself for an empty needle). The bytes may hold NULs. A plain loop: the
// runtime's strstr costs several times this under Wine, and a reply of some
// kilobytes is searched from end to end more than once.
WCL_API LPCSTR FindBytesIn(LPCSTR p, LPCSTR pEnd, LPCSTR pszNeedle);

WCL_API CString operator+(const CString& a, const CString& b);
WCL_API CString operator+(const CString& a, LPCSTR b);
WCL_API CString operator+(LPCSTR a, const CString& b);
WCL_API CString operator+(const CString& a, char b);
WCL_API CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(const CString& a, LPCSTR b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(LPCSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return a.Compare(b) != 0;
}
inline bool operator!=(const CString& a, LPCSTR b)
{
    return a.Compare(b) != 0;
}
inline bool operator!=(LPCSTR a, const CString& b)
{
    return b.Compare(a) != 0;
}
inline bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
inline bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
inline bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
inline bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}

typedef CString CStringA;
