/*
 * Implements a byte string whose single pointer addresses the characters, with length and capacity
 * in a header just in front of them. Empty strings normally point at one static block, and
 * comparing with EmptyChars tells whether there is a heap block to free. Assignments go through
 * AssignCopy and appends through ConcatInPlace, and both cope with a source that lies inside the
 * string itself. Edits that may change the length in the middle build a second string and move it
 * in, while GetBuffer and ReleaseBuffer bracket direct writes by the caller.
 */
#include "WclString.h"
#include "WclModule.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <new>

// Neither length counts the closing NUL, so a block takes sizeof(Data) + nAllocLength + 1 bytes.
// With 4-byte ints, "abc" needs 8 + 3 + 1 = 12.
struct CString::Data {
    int nDataLength;
    int nAllocLength;
    char* Chars() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// Shared by every empty string; never written, never freed.
alignas(8) char g_emptyBlock[sizeof(int) * 2 + 8] = {};

// Points past the room for a header, as in a heap block, so the characters read as a terminated
// string.
LPSTR EmptyChars()
{
    return g_emptyBlock + sizeof(int) * 2;
}

int SafeLen(LPCSTR psz)
{
    return psz ? (int)strlen(psz) : 0;
}

bool IsLead(char c)
{
    return IsDBCSLeadByte((BYTE)c) != 0;
}

// The first occurrence of the needle in the NUL-terminated text, byte by byte
// as strstr compares (a trail byte may match an ASCII byte), but in a plain
// loop: the runtime's strstr costs several times this under Wine. Stops at
// the first NUL, as strstr does.
LPCSTR FindBytes(LPCSTR p, LPCSTR pszSub)
{
    const char c0 = pszSub[0];
    if (c0 == '\0') return p;
    // The inner comparison cannot run past the text, as its NUL differs from the needle byte still
    // to be matched. After a partial match p advances by one byte: "aab" in "aaab" fails at 0 and
    // is found at 1.
    for (;; ++p) {
        const char c = *p;
        if (c == c0) {
            int i = 1;
            while (pszSub[i] != '\0' && p[i] == pszSub[i]) ++i;
            if (pszSub[i] == '\0') return p;
        } else if (c == '\0') {
            return nullptr;
        }
    }
}

bool InSet(char c, LPCSTR set)
{
    // strchr also finds the set's own terminator, so NUL has to be ruled out before the call.
    return set && c != '\0' && strchr(set, c) != nullptr;
}

}  // namespace

// Callers that write to the header first rule out the shared block; a length stored there would be
// seen through every empty string.
CString::Data* CString::GetData() const
{
    return reinterpret_cast<Data*>(m_pchData) - 1;
}

CString::CString() : m_pchData(EmptyChars())
{
}

CString::CString(const CString& src) : m_pchData(EmptyChars())
{
    // Copies the characters; two strings never share a heap block, so each may change its own in
    // place.
    AssignCopy(src.m_pchData, src.GetLength());
}

CString::CString(CString&& src) noexcept : m_pchData(src.m_pchData)
{
    // The source must let go of the block, or both destructors would free it.
    src.m_pchData = EmptyChars();
}

CString::CString(LPCSTR psz) : m_pchData(EmptyChars())
{
    AssignCopy(psz, SafeLen(psz));
}

CString::CString(LPCSTR pch, int nLength) : m_pchData(EmptyChars())
{
    if (pch && nLength > 0) {
        // Stop at an embedded NUL, like the text the bytes stand for.
        const void* nul = memchr(pch, 0, (size_t)nLength);
        // The bytes a, b, NUL, c with nLength 4 give length 2. A NUL in front gives 0, which
        // AssignCopy turns into an empty string.
        if (nul) nLength = (int)((const char*)nul - pch);
        AssignCopy(pch, nLength);
    }
}

CString::CString(char ch, int nRepeat) : m_pchData(EmptyChars())
{
    if (ch != '\0' && nRepeat > 0) {
        Alloc(nRepeat);
        memset(m_pchData, ch, (size_t)nRepeat);
    }
}

CString::~CString()
{
    Release();
}

// Drops the old text and leaves the new bytes unset except for the terminator; the caller fills
// all nLen of them.
void CString::Alloc(int nLen)
{
    Release();
    if (nLen <= 0) return;
    Data* p = static_cast<Data*>(malloc(sizeof(Data) + (size_t)nLen + 1));
    if (!p) return;  // Out of memory leaves the string empty, not a crash.
    p->nDataLength = nLen;
    p->nAllocLength = nLen;
    p->Chars()[nLen] = '\0';
    m_pchData = p->Chars();
}

void CString::Release()
{
    // The static block did not come from malloc and must not reach free. Resetting the pointer
    // below makes a second Release do nothing.
    if (m_pchData != EmptyChars()) free(GetData());
    m_pchData = EmptyChars();
}

void CString::EnsureCapacity(int nLen)
{
    if (nLen <= 0) return;
    if (m_pchData != EmptyChars() && GetData()->nAllocLength >= nLen) return;
    int nOld = GetLength();
    int nAlloc = nLen;
    // At length 10 a request for 11 gets 20 bytes, while a request for 50 gets exactly 50. The
    // first text put into an empty string gets no spare room.
    if (nOld > 0 && nAlloc < nOld * 2) nAlloc = nOld * 2;  // amortise appends
    Data* p = static_cast<Data*>(malloc(sizeof(Data) + (size_t)nAlloc + 1));
    if (!p) return;
    // The extra byte carries the terminator along; for an empty string it is the one byte copied.
    memcpy(p->Chars(), m_pchData, (size_t)nOld + 1);
    p->nDataLength = nOld;
    p->nAllocLength = nAlloc;
    Release();
    m_pchData = p->Chars();
}

void CString::AssignCopy(LPCSTR pch, int nLen)
{
    if (nLen <= 0 || !pch) {
        Release();
        return;
    }
    // The old block is reused when it is large enough and the source lies outside it. A source
    // inside takes the path through tmp below.
    if (m_pchData != EmptyChars() && GetData()->nAllocLength >= nLen &&
        (pch < m_pchData || pch > m_pchData + GetData()->nAllocLength)) {
        memmove(m_pchData, pch, (size_t)nLen);
        GetData()->nDataLength = nLen;
        m_pchData[nLen] = '\0';
        return;
    }
    // The old text stays alive until it has been copied, so pch may point into it, as in s =
    // s.GetString() + 2. After the swap, tmp's destructor frees the old block.
    CString tmp;
    tmp.Alloc(nLen);
    if (tmp.m_pchData == EmptyChars()) {
        Release();
        return;
    }
    memcpy(tmp.m_pchData, pch, (size_t)nLen);
    LPSTR t = m_pchData;
    m_pchData = tmp.m_pchData;
    tmp.m_pchData = t;
}

void CString::ConcatInPlace(LPCSTR pch, int nLen)
{
    if (nLen <= 0 || !pch) return;
    int nOld = GetLength();
    // Growing could free the block that pch points into, as in s += s, so the part is copied
    // first. The nested call then sees a source outside this string and goes no deeper.
    if (pch >= m_pchData && pch <= m_pchData + nOld) {
        CString copy(pch, nLen);
        ConcatInPlace(copy.m_pchData, copy.GetLength());
        return;
    }
    EnsureCapacity(nOld + nLen);
    if (m_pchData == EmptyChars()) return;
    memcpy(m_pchData + nOld, pch, (size_t)nLen);
    GetData()->nDataLength = nOld + nLen;
    m_pchData[nOld + nLen] = '\0';
}

CString& CString::operator=(const CString& src)
{
    if (this != &src) AssignCopy(src.m_pchData, src.GetLength());
    return *this;
}

CString& CString::operator=(CString&& src) noexcept
{
    // Without this test, a self-move would free the block and then keep pointing at it.
    if (this != &src) {
        Release();
        m_pchData = src.m_pchData;
        src.m_pchData = EmptyChars();
    }
    return *this;
}

CString& CString::operator=(LPCSTR psz)
{
    AssignCopy(psz, SafeLen(psz));
    return *this;
}

CString& CString::operator=(char ch)
{
    char buf[2] = {ch, 0};
    AssignCopy(buf, ch ? 1 : 0);
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    ConcatInPlace(s.m_pchData, s.GetLength());
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    ConcatInPlace(psz, SafeLen(psz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    // A NUL is not appended, since the stored length would then pass the end that strlen sees.
    if (ch) ConcatInPlace(&ch, 1);
    return *this;
}

void CString::Append(LPCSTR pch, int nLength)
{
    if (!pch || nLength <= 0) return;
    // The temporary cuts the part at its first NUL, so nLength is an upper limit.
    CString part(pch, nLength);
    *this += part;
}

int CString::GetLength() const
{
    return m_pchData == EmptyChars() ? 0 : GetData()->nDataLength;
}

void CString::Empty()
{
    Release();
}

char CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetLength()) return '\0';
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch)
{
    // Writing a NUL here is refused, because the stored length would no longer match the visible
    // text.
    if (nIndex < 0 || nIndex >= GetLength() || ch == '\0') return;
    m_pchData[nIndex] = ch;
}

// NULL compares like an empty string, here and in the two methods below.
int CString::Compare(LPCSTR psz) const
{
    return strcmp(m_pchData, psz ? psz : "");
}

int CString::CompareNoCase(LPCSTR psz) const
{
    return _stricmp(m_pchData, psz ? psz : "");
}

int CString::Collate(LPCSTR psz) const
{
    return strcoll(m_pchData, psz ? psz : "");
}

CString CString::Mid(int nFirst) const
{
    // A negative start gives the whole string: Mid(-2) on 5 bytes asks for 7 from -2, which the
    // overload clamps to 5 from 0.
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetLength();
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst > nLen) nFirst = nLen;
    // Subtracting, rather than adding start and count, keeps a huge nCount from overflowing. On 5
    // bytes, Mid(3, 10) gives 2.
    if (nCount > nLen - nFirst) nCount = nLen - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    int nLen = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount > nLen) nCount = nLen;
    return Mid(nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    // A NULL set spans nothing, so the result is empty; in SpanExcluding it stops nothing, so the
    // whole string comes back.
    return Left((int)strspn(m_pchData, pszCharSet ? pszCharSet : ""));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    return Left((int)strcspn(m_pchData, pszCharSet ? pszCharSet : ""));
}

// Call it with iStart 0 and repeat until iStart is -1. For "a,,b" and "," the first call returns
// "a" and sets iStart to 2; the next skips the second comma, returns "b" and sets 4; the third
// sets -1. Runs of separators therefore yield no empty tokens.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const
{
    int nLen = GetLength();
    if (iStart < 0 || iStart >= nLen) {
        iStart = -1;
        return CString();
    }
    LPCSTR set = pszTokens ? pszTokens : "";
    int i = iStart + (int)strspn(m_pchData + iStart, set);
    if (i >= nLen) {
        iStart = -1;
        return CString();
    }
    int n = (int)strcspn(m_pchData + i, set);
    iStart = i + n + (i + n < nLen ? 1 : 0);
    return Mid(i, n);
}

CString& CString::MakeUpper()
{
    for (int i = 0; i < GetLength(); ++i) {
        // The lead byte and its trail byte are both stepped over; a lead byte in last place simply
        // ends the loop.
        if (IsLead(m_pchData[i])) {
            ++i;
            continue;
        }
        if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z') m_pchData[i] -= 'a' - 'A';
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (int i = 0; i < GetLength(); ++i) {
        if (IsLead(m_pchData[i])) {
            ++i;
            continue;
        }
        if (m_pchData[i] >= 'A' && m_pchData[i] <= 'Z') m_pchData[i] += 'a' - 'A';
    }
    return *this;
}

CString& CString::MakeReverse()
{
    int n = GetLength();
    // With n = 5 the pairs 0/4 and 1/3 change places and the middle byte stays.
    for (int i = 0; i < n / 2; ++i) {
        char t = m_pchData[i];
        m_pchData[i] = m_pchData[n - 1 - i];
        m_pchData[n - 1 - i] = t;
    }
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    // A NUL as the new character would cut the text short of its stored length.
    if (chOld == chNew || chOld == '\0' || chNew == '\0') return 0;
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    int nOld = SafeLen(pszOld);
    if (nOld == 0) return 0;
    int nNew = SafeLen(pszNew);
    CString result;
    int count = 0;
    // The scan stays in the original text, so inserted text is not searched again. "aXbX" with X
    // replaced by "YY" collects "a", "YY", "b", "YY" and returns 2. A NULL pszNew adds nothing,
    // which deletes the matches.
    LPCSTR p = m_pchData;
    LPCSTR end = m_pchData + GetLength();
    while (p < end) {
        LPCSTR hit = FindBytes(p, pszOld);
        if (!hit) break;
        result.ConcatInPlace(p, (int)(hit - p));
        result.ConcatInPlace(pszNew, nNew);
        p = hit + nOld;
        ++count;
    }
    if (count == 0) return 0;
    result.ConcatInPlace(p, (int)(end - p));
    *this = static_cast<CString&&>(result);
    return count;
}

int CString::Remove(char ch)
{
    int n = GetLength();
    int j = 0;
    for (int i = 0; i < n; ++i) {
        // j never passes i, so the text closes up in place: removing '-' from "a-b-c" leaves j at
        // 3 and returns 2.
        if (m_pchData[i] != ch) m_pchData[j++] = m_pchData[i];
    }
    if (j != n) {
        GetData()->nDataLength = j;
        m_pchData[j] = '\0';
    }
    return n - j;
}

int CString::Insert(int nIndex, char ch)
{
    char buf[2] = {ch, 0};
    return Insert(nIndex, buf);
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    int nLen = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nIndex > nLen) nIndex = nLen;
    // This string stays untouched until the move at the end, so psz may point into it.
    CString result(m_pchData, nIndex);
    result += psz;
    result.ConcatInPlace(m_pchData + nIndex, nLen - nIndex);
    *this = static_cast<CString&&>(result);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int nLen = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount <= 0 || nIndex >= nLen) return nLen;
    if (nCount > nLen - nIndex) nCount = nLen - nIndex;
    // The extra byte moves the terminator too. Delete(1, 2) on "abcde" moves 3 bytes, "de" and its
    // NUL, to index 1 and leaves "ade".
    memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, (size_t)(nLen - nIndex - nCount + 1));
    GetData()->nDataLength = nLen - nCount;
    return nLen - nCount;
}

CString& CString::Trim()
{
    // Trimming the right end first leaves TrimLeft fewer bytes to shift.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}
CString& CString::Trim(LPCSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    return TrimLeft(" \t\r\n\v\f");
}

CString& CString::TrimLeft(char chTarget)
{
    char set[2] = {chTarget, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCSTR pszTargets)
{
    int n = GetLength();
    int i = 0;
    while (i < n && InSet(m_pchData[i], pszTargets)) ++i;
    if (i > 0) Delete(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(" \t\r\n\v\f");
}

CString& CString::TrimRight(char chTarget)
{
    char set[2] = {chTarget, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCSTR pszTargets)
{
    // Walk forward so a trail byte that equals a target is never cut off
    // its lead byte.
    int n = GetLength();
    // The length up to the last byte worth keeping: for "ab  " and a space it reaches 2 and stays
    // there.
    int keep = 0;
    for (int i = 0; i < n; ++i) {
        if (IsLead(m_pchData[i]) && i + 1 < n) {
            ++i;
            keep = i + 1;
            continue;
        }
        if (!InSet(m_pchData[i], pszTargets)) keep = i + 1;
    }
    if (keep < n) Truncate(keep);
    return *this;
}

int CString::Find(char ch, int nStart) const
{
    int n = GetLength();
    if (nStart < 0) nStart = 0;
    for (int i = nStart; i < n; ++i) {
        if (m_pchData[i] == ch) return i;
    }
    return -1;
}

LPCSTR FindBytesIn(LPCSTR p, LPCSTR pEnd, LPCSTR pszNeedle)
{
    const size_t n = strlen(pszNeedle);
    if (n == 0) return p <= pEnd ? p : nullptr;
    // Also guarantees that pEnd - n below does not fall before p.
    if (pEnd - p < (ptrdiff_t)n) return nullptr;
    // Two bytes before the rest: in markup the first alone ('<') matches often.
    const char c0 = pszNeedle[0];
    const char c1 = pszNeedle[1];
    for (LPCSTR pLast = pEnd - n; p <= pLast; ++p) {
        if (p[0] != c0) continue;
        // Must come before the second comparison: a one-byte needle has no second byte, and n - 2
        // would wrap to a huge size.
        if (n == 1) return p;
        if (p[1] == c1 && memcmp(p + 2, pszNeedle + 2, n - 2) == 0) return p;
    }
    return nullptr;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (!pszSub) return -1;
    int n = GetLength();
    if (nStart < 0) nStart = 0;
    // A start equal to the length is allowed, so an empty needle is found at the very end.
    if (nStart > n) return -1;
    LPCSTR hit = FindBytes(m_pchData + nStart, pszSub);
    return hit ? (int)(hit - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const
{
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pchData[i] == ch) return i;
    }
    return -1;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    if (!pszCharSet) return -1;
    // strcspn returns the full length when nothing matches, which the next line turns into -1.
    size_t i = strcspn(m_pchData, pszCharSet);
    return (int)i < GetLength() ? (int)i : -1;
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    if (!pszFormat) {
        Empty();
        return;
    }
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // real pass.
    va_copy(copy, args);
    int n = _vscprintf(pszFormat, copy);
    va_end(copy);
    if (n <= 0) {
        Empty();
        return;
    }
    CString result;
    result.Alloc(n);
    if (result.m_pchData == EmptyChars()) {
        Empty();
        return;
    }
    // The text is built in a separate string, so the arguments may point into this one, as when a
    // string is formatted into itself.
    _vsnprintf(result.m_pchData, (size_t)n + 1, pszFormat, args);
    result.m_pchData[n] = '\0';
    *this = static_cast<CString&&>(result);
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR pszFormat, ...)
{
    CString part;
    va_list args;
    va_start(args, pszFormat);
    part.FormatV(pszFormat, args);
    va_end(args);
    *this += part;
}

BOOL CString::LoadString(UINT nID)
{
    char buf[1024];
    int n = WclLoadString(nID, buf, sizeof(buf));
    if (n <= 0) {
        Empty();
        return FALSE;
    }
    AssignCopy(buf, n);
    return TRUE;
}

// Keeps the text but may move it to a new block, so pointers fetched earlier can be stale. The
// stored length stays as it was until ReleaseBuffer sets it.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < GetLength()) nMinBufLength = GetLength();
    if (nMinBufLength <= 0) nMinBufLength = 1;  // always hand out writable memory
    EnsureCapacity(nMinBufLength);
    if (m_pchData == EmptyChars()) {
        // Out of memory: hand out the shared block, which ReleaseBuffer
        // recognises and never writes a length into.
        return m_pchData;
    }
    return m_pchData;
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0) nNewLength = 0;
    LPSTR p = GetBuffer(nNewLength);
    if (m_pchData != EmptyChars()) {
        // The new length counts at once, so bytes beyond the old text are undefined until the
        // caller fills them.
        GetData()->nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return p;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_pchData == EmptyChars()) {
        m_pchData[0] = '\0';
        return;
    }
    int nAlloc = GetData()->nAllocLength;
    // The search for the NUL is bounded by the capacity. If the caller wrote "abc" into a buffer
    // of 10, the length becomes 3.
    if (nNewLength < 0) nNewLength = (int)strnlen(m_pchData, (size_t)nAlloc);
    if (nNewLength > nAlloc) nNewLength = nAlloc;
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    if (nNewLength == 0) Release();
}

void CString::Truncate(int nNewLength)
{
    if (nNewLength < 0) nNewLength = 0;
    if (nNewLength >= GetLength()) return;
    if (nNewLength == 0) {
        Release();
        return;
    }
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

void CString::SetString(LPCSTR pch, int nLength)
{
    *this = CString(pch, nLength);
}

CString operator+(const CString& a, const CString& b)
{
    // Works on a copy, as do the other forms below, so neither operand changes.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
