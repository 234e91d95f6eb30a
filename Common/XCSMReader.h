// Bounded reading of a received XCSM message. Every length inside a message
// comes from another process, so each one is checked against the bytes that
// were actually received before anything is read.
#pragma once
#include "Wcl.h"

// Longest item name and longest text value, each counted with its zero: a
// text of 1024 bytes or more ends the reading of a message.
#define XCSM_MAX_NAME 127
#define XCSM_MAX_TEXT 1023

class CXCSMReader {
public:
    // position: the first item's value length field; left: bytes from there on.
    CXCSMReader(const BYTE* position, DWORD left);

    // A whole message: the lead byte, then well-formed items up to its end.
    static BOOL IsWellFormedMessage(const BYTE* message, DWORD size);
    // The part from the first item's value length field to the end.
    static BOOL IsWellFormedTail(const BYTE* position, DWORD left);

    // Names in messages are matched without regard to case, double-byte
    // characters of the system code page included.
    static BOOL SameName(LPCSTR a, LPCSTR b);

    // Reads the first item's value (the answer's or event's name).
    BOOL ReadHead(char* out, int outSize);

    // The next item has that name (ignoring case) and type; on a match its
    // value is taken and the cursor moves past it. No match: nothing moves.
    BOOL ExpectInt(LPCSTR name, int* value);
    BOOL ExpectText(LPCSTR name, char* out, int outSize);
    // Only the name is compared; the value is read as a text.
    BOOL ExpectAny(LPCSTR name, char* out, int outSize);
    // The name of the next item, without taking it; FALSE at the end.
    BOOL PeekName(char* out, int outSize) const;

private:
    struct Item {
        char name[XCSM_MAX_NAME + 1];
        int type;
        const BYTE* value;
        DWORD valueLen;
        DWORD total;
    };
    // The item at the cursor, checked against the bytes left.
    BOOL ParseItem(Item* item) const;
    static BOOL ParseItemAt(const BYTE* p, DWORD left, Item* item);
    static BOOL CheckValue(const BYTE* p, DWORD left, int type, DWORD* total);
    static void CopyText(const BYTE* value, DWORD len, char* out, int outSize);

    const BYTE* m_pPos;
    DWORD m_dwLeft;
};
