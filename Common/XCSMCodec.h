// The XCSM message format: encoding of requests and decoding of what the
// manager sends, with the one validation every received message passes
// before any of it is read. Items are a 16-bit name length, the name with
// its zero, a type byte, a 32-bit value length and the value, all lengths
// big-endian; a message is one lead byte and its items.
#pragma once
#include "Wcl.h"

struct XCSM_ITEM {
    LPCSTR name;
    LPCSTR value;  // an integer item carries its decimal text
    int type;      // XCSM_ITEM_INT or XCSM_ITEM_STRING
};

class CXCSMCodec {
public:
    enum Kind { KIND_NONE, KIND_INFORM, KIND_NOTIFY };

    // Bytes one item takes.
    static int ItemSize(LPCSTR name, LPCSTR value, int type);
    // Writes one item at position; the caller provides the room. Returns the
    // bytes written.
    static int EncodeItem(BYTE* position, LPCSTR name, LPCSTR value, int type);
    // A whole request (lead byte 0, then the items) into buffer; its length,
    // or 0 when it does not fit in size bytes.
    static int EncodeRequest(const XCSM_ITEM* items, int count, BYTE* buffer, int size);

    // count (2 to 4) bytes, big-endian, the first one signed.
    static int DecodeBigEndian(const BYTE* bytes, int count);

    // A received message: KIND_INFORM (an answer) or KIND_NOTIFY (an event)
    // with *ppTail and *pLeft at its second item's value length field, or
    // KIND_NONE when any length in it is unsound or it is neither.
    static Kind Decode(const BYTE* message, DWORD size, const BYTE** ppTail, DWORD* pLeft);

private:
    // n and l count the name's and a text value's zero (l is 0 for any
    // other type); name and value are not NULL.
    static int SizeOf(int n, int l, int type);
    static int Write(BYTE* position, LPCSTR name, int n, LPCSTR value, int l, int type);
};
