/*
 * Decodes and builds messages made of one zero byte followed by items: a 2-byte name length, the
 * name with its zero, a type byte, a 4-byte value length and the value, all numbers big-endian.
 * Type 2 is a 4-byte integer and type 3 a zero-ended text. XcmMessage writes the layout that
 * XcmDecode reads, while XcmFromHex yields arbitrary bytes, malformed messages included.
 */
#include "XcmCodec.h"

// Appends to items without clearing it; after a false return, the items before the bad one remain
// there.
bool XcmDecode(const BYTE* data, DWORD size, std::vector<XcmItem>* items)
{
    if (!data || size < 1 || data[0] != 0) return false;
    DWORD p = 1;
    while (p < size) {
        if (size - p < 2) return false;
        DWORD n = ((DWORD)data[p] << 8) | data[p + 1];
        // The 5 covers the type byte and value length. "cmd" has n = 4, so 9 bytes must follow.
        if (n == 0 || size - p - 2 < n + 5) return false;
        if (data[p + 2 + n - 1] != 0) return false;
        XcmItem item;
        item.name.assign(reinterpret_cast<const char*>(data + p + 2), n - 1);
        item.type = data[p + 2 + n];
        DWORD q = p + 3 + n;
        DWORD l = ((DWORD)data[q] << 24) | ((DWORD)data[q + 1] << 16) | ((DWORD)data[q + 2] << 8) | data[q + 3];
        q += 4;
        // Subtracting avoids the overflow that q + l could have.
        if (l > size - q) return false;
        if (item.type == 2) {
            if (l != 4) return false;
            item.number =
                (int)(((DWORD)data[q] << 24) | ((DWORD)data[q + 1] << 16) | ((DWORD)data[q + 2] << 8) | data[q + 3]);
        } else if (item.type == 3) {
            if (l == 0 || data[q + l - 1] != 0) return false;
            item.text.assign(reinterpret_cast<const char*>(data + q), l - 1);
        } else {
            return false;
        }
        items->push_back(item);
        p = q + l;
    }
    return true;
}

// The first match wins; a missing item and an empty text both give "".
std::string XcmFindText(const std::vector<XcmItem>& items, const std::string& name)
{
    for (const XcmItem& i : items)
        if (i.name == name && i.type == 3) return i.text;
    return std::string();
}

std::vector<BYTE> XcmFromHex(const std::string& hex)
{
    std::vector<BYTE> out;
    int hi = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        // Skipped characters do not break a pair: "1 2" gives 0x12. A lone last digit is dropped.
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back((BYTE)(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

void XcmMessage::U32(DWORD v)
{
    m_bytes.push_back((BYTE)(v >> 24));
    m_bytes.push_back((BYTE)(v >> 16));
    m_bytes.push_back((BYTE)(v >> 8));
    m_bytes.push_back((BYTE)v);
}

// The length includes the zero and must fit 16 bits.
void XcmMessage::Name(const std::string& name, BYTE type)
{
    DWORD n = (DWORD)name.size() + 1;
    m_bytes.push_back((BYTE)(n >> 8));
    m_bytes.push_back((BYTE)n);
    m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    m_bytes.push_back(0);
    m_bytes.push_back(type);
}

XcmMessage& XcmMessage::Int(const std::string& name, int value)
{
    Name(name, 2);
    U32(4);
    U32((DWORD)value);
    return *this;
}

XcmMessage& XcmMessage::Text(const std::string& name, const std::string& value)
{
    Name(name, 3);
    U32((DWORD)value.size() + 1);
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    m_bytes.push_back(0);
    return *this;
}
