/*
 * Turns request items into bytes and takes received messages apart far enough to tell answers from
 * events. Encoding runs through SizeOf and Write, which must agree on the layout byte for byte,
 * because the room check relies on the one and the buffer position on the other. Decode validates
 * the whole message first, then hands back the tail from which CXCSMReader goes on. Nothing is
 * kept between calls.
 */
#include "XCSMCodec.h"

#include "XCSMManager.h"
#include "XCSMReader.h"

#include <stdlib.h>
#include <string.h>

namespace {

void PutU16(BYTE* p, DWORD v)
{
    p[0] = (BYTE)(v >> 8);
    p[1] = (BYTE)v;
}

void PutU32(BYTE* p, DWORD v)
{
    p[0] = (BYTE)(v >> 24);
    p[1] = (BYTE)(v >> 16);
    p[2] = (BYTE)(v >> 8);
    p[3] = (BYTE)v;
}

}  // namespace

int CXCSMCodec::ItemSize(LPCSTR name, LPCSTR value, int type)
{
    return SizeOf((int)strlen(name ? name : "") + 1, (int)strlen(value ? value : "") + 1, type);
}

int CXCSMCodec::EncodeItem(BYTE* position, LPCSTR name, LPCSTR value, int type)
{
    if (!name) name = "";
    if (!value) value = "";
    const int n = (int)strlen(name) + 1;
    const int l = type == XCSM_ITEM_STRING ? (int)strlen(value) + 1 : 0;
    return Write(position, name, n, value, l, type);
}

int CXCSMCodec::EncodeRequest(const XCSM_ITEM* items, int count, BYTE* buffer, int size)
{
    if (!buffer || size < 1) return 0;
    buffer[0] = 0;
    int position = 1;
    for (int i = 0; i < count; ++i) {
        // Each length is taken once, for the room check and the write alike.
        LPCSTR name = items[i].name ? items[i].name : "";
        LPCSTR value = items[i].value ? items[i].value : "";
        const int type = items[i].type;
        const int n = (int)strlen(name) + 1;
        const int l = type == XCSM_ITEM_STRING ? (int)strlen(value) + 1 : 0;
        // The check comes before the write, so an item that does not fit leaves the buffer
        // unwritten past its end. A request that fits is at least 1 byte long, which keeps 0 free
        // to mean failure.
        if (position + SizeOf(n, l, type) > size) return 0;
        position += Write(buffer + position, name, n, value, l, type);
    }
    return position;
}

// The string case adds 2 bytes of name length, 1 of type and 4 of value length: "cmd" with
// "GETAUTH" takes 4 + 8 + 7 = 19. An integer has a fixed 4-byte value, hence 11.
int CXCSMCodec::SizeOf(int n, int l, int type)
{
    if (type == XCSM_ITEM_STRING) return n + l + 7;
    if (type == XCSM_ITEM_INT) return n + 11;
    return n + 3;
}

int CXCSMCodec::Write(BYTE* position, LPCSTR name, int n, LPCSTR value, int l, int type)
{
    PutU16(position, (DWORD)n);
    memcpy(position + 2, name, n);
    position[2 + n] = (BYTE)type;
    if (type == XCSM_ITEM_STRING) {
        PutU32(position + 3 + n, (DWORD)l);
        memcpy(position + 7 + n, value, l);
        return n + l + 7;
    }
    if (type == XCSM_ITEM_INT) {
        PutU32(position + 3 + n, 4);
        PutU32(position + 7 + n, (DWORD)atol(value));
        return n + 11;
    }
    return n + 3;
}

int CXCSMCodec::DecodeBigEndian(const BYTE* bytes, int count)
{
    if (!bytes) return 0;
    int result = (signed char)bytes[0];
    if (count < 2 || count > 4) return result;
    // The sign of the first byte carries through: FF FE starts as -1 and becomes -2. The shift is
    // done unsigned because shifting a negative int is not portable.
    for (int i = 1; i < count; ++i) result = (int)(((unsigned int)result << 8) | bytes[i]);
    return result;
}

CXCSMCodec::Kind CXCSMCodec::Decode(const BYTE* message, DWORD size, const BYTE** ppTail, DWORD* pLeft)
{
    *ppTail = nullptr;
    *pLeft = 0;
    if (!message || size < 4) return KIND_NONE;
    // Another process wrote every length in the message: one that is not
    // sound anywhere makes the whole message count for nothing, so a bad
    // message never changes half the state.
    if (!CXCSMReader::IsWellFormedMessage(message, size)) return KIND_NONE;
    const int n = DecodeBigEndian(message + 1, 2);
    // n counts the zero, and 4 + n covers the lead byte, the name length, the name and the type
    // byte. For "inform" n is 7, so the tail starts at offset 11.
    if (n <= 0 || n >= 128 || (DWORD)(4 + n) > size) return KIND_NONE;
    char name[128];
    memcpy(name, message + 3, n);
    name[n - 1] = '\0';
    Kind kind = KIND_NONE;
    if (CXCSMReader::SameName(name, "inform")) {
        kind = KIND_INFORM;
    } else if (CXCSMReader::SameName(name, "notify")) {
        kind = KIND_NOTIFY;
    } else {
        return KIND_NONE;
    }
    *ppTail = message + 4 + n;
    *pLeft = size - 4 - n;
    return kind;
}
