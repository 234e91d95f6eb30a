/*
 * Reads a message as a run of items, each a 16-bit name length, the name with its zero, a type
 * byte, a 32-bit value length and the value. The static checks walk a whole buffer, while a reader
 * object keeps a cursor and a count of bytes left that move together. ReadHead comes first,
 * because the cursor starts at a bare value with no name or type before it; the Expect methods
 * then take items in order. Both ways parse items through ParseItemAt, so they accept the same
 * ones.
 */
#include "XCSMReader.h"

#include <mbstring.h>
#include <string.h>

namespace {

DWORD ReadU16(const BYTE* p)
{
    return ((DWORD)p[0] << 8) | p[1];
}

DWORD ReadU32(const BYTE* p)
{
    // Each cast comes before its shift: a BYTE would otherwise become a signed int, and a top byte
    // of 0x80 or more would reach its sign bit.
    return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3];
}

}  // namespace

BOOL CXCSMReader::SameName(LPCSTR a, LPCSTR b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

CXCSMReader::CXCSMReader(const BYTE* position, DWORD left) : m_pPos(position), m_dwLeft(position ? left : 0)
{
}

// A value starts at its 32-bit length. An integer holds exactly four bytes; a
// text carries its zero within its length and fits the client's buffers.
BOOL CXCSMReader::CheckValue(const BYTE* p, DWORD left, int type, DWORD* total)
{
    if (left < 4) return FALSE;
    DWORD len = ReadU32(p);
    // The subtraction cannot wrap, as left is at least 4 here; 4 + len could, for a length near
    // 0xFFFFFFFF.
    if (len > left - 4) return FALSE;
    if (type == 2) {
        if (len != 4) return FALSE;
    } else if (type == 3) {
        if (len == 0 || len > XCSM_MAX_TEXT || p[4 + len - 1] != 0) return FALSE;
    } else {
        return FALSE;
    }
    *total = 4 + len;
    return TRUE;
}

// Fills the item only after name, type and value have passed. For the name "ID" with an integer, n
// is 3, the type is at p[5], the value's length at p[6], its bytes at p[10], and total is 3 + 3 +
// 8 = 14.
BOOL CXCSMReader::ParseItemAt(const BYTE* p, DWORD left, Item* item)
{
    if (!p || left < 2) return FALSE;
    DWORD n = ReadU16(p);
    if (n == 0 || n > XCSM_MAX_NAME) return FALSE;
    if (left < 2 + n + 1) return FALSE;
    if (p[2 + n - 1] != 0) return FALSE;
    int type = p[2 + n];
    DWORD valueTotal = 0;
    if (!CheckValue(p + 3 + n, left - 3 - n, type, &valueTotal)) return FALSE;
    memcpy(item->name, p + 2, n);
    item->name[n - 1] = '\0';
    item->type = type;
    // Points into the message, so the item is usable only while that buffer lives.
    item->value = p + 3 + n + 4;
    item->valueLen = valueTotal - 4;
    item->total = 3 + n + valueTotal;
    return TRUE;
}

BOOL CXCSMReader::IsWellFormedTail(const BYTE* position, DWORD left)
{
    if (!position || left < 4) return FALSE;
    DWORD len = ReadU32(position);
    if (len > left - 4 || len > XCSM_MAX_TEXT) return FALSE;
    const BYTE* p = position + 4 + len;
    DWORD rest = left - 4 - len;
    // A parsed item takes at least 9 bytes and at most rest, so the loop ends and rest cannot
    // wrap. A head with no items after it passes.
    while (rest > 0) {
        Item item;
        if (!ParseItemAt(p, rest, &item)) return FALSE;
        p += item.total;
        rest -= item.total;
    }
    return TRUE;
}

BOOL CXCSMReader::IsWellFormedMessage(const BYTE* message, DWORD size)
{
    if (!message || size < 1) return FALSE;
    const BYTE* p = message + 1;
    DWORD rest = size - 1;
    if (rest == 0) return FALSE;
    while (rest > 0) {
        Item item;
        if (!ParseItemAt(p, rest, &item)) return FALSE;
        p += item.total;
        rest -= item.total;
    }
    return TRUE;
}

void CXCSMReader::CopyText(const BYTE* value, DWORD len, char* out, int outSize)
{
    if (!out || outSize <= 0) return;
    DWORD n = 0;
    while (n < len && value[n] != 0 && (int)n < outSize - 1) {
        out[n] = (char)value[n];
        ++n;
    }
    out[n] = '\0';
}

BOOL CXCSMReader::ReadHead(char* out, int outSize)
{
    if (out && outSize > 0) out[0] = '\0';
    if (m_dwLeft < 4) return FALSE;
    DWORD len = ReadU32(m_pPos);
    if (len > m_dwLeft - 4 || len > XCSM_MAX_TEXT) {
        // With the length unusable, the next item's start is unknown; emptying the reader makes
        // later reads fail.
        m_dwLeft = 0;
        return FALSE;
    }
    CopyText(m_pPos + 4, len, out, outSize);
    m_pPos += 4 + len;
    m_dwLeft -= 4 + len;
    return TRUE;
}

BOOL CXCSMReader::ParseItem(Item* item) const
{
    return ParseItemAt(m_pPos, m_dwLeft, item);
}

BOOL CXCSMReader::PeekName(char* out, int outSize) const
{
    Item item;
    if (!ParseItem(&item)) return FALSE;
    CopyText(reinterpret_cast<const BYTE*>(item.name), sizeof(item.name), out, outSize);
    return TRUE;
}

BOOL CXCSMReader::ExpectInt(LPCSTR name, int* value)
{
    Item item;
    if (!ParseItem(&item) || item.type != 2 || !SameName(item.name, name)) return FALSE;
    // A null value still lets the item be checked and skipped.
    if (value) *value = (int)ReadU32(item.value);
    m_pPos += item.total;
    m_dwLeft -= item.total;
    return TRUE;
}

BOOL CXCSMReader::ExpectText(LPCSTR name, char* out, int outSize)
{
    Item item;
    if (!ParseItem(&item) || item.type != 3 || !SameName(item.name, name)) return FALSE;
    CopyText(item.value, item.valueLen, out, outSize);
    m_pPos += item.total;
    m_dwLeft -= item.total;
    return TRUE;
}

BOOL CXCSMReader::ExpectAny(LPCSTR name, char* out, int outSize)
{
    Item item;
    if (!ParseItem(&item) || !SameName(item.name, name)) return FALSE;
    CopyText(item.value, item.valueLen, out, outSize);
    m_pPos += item.total;
    m_dwLeft -= item.total;
    return TRUE;
}
