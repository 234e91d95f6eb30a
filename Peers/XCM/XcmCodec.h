// The stand-in manager's own XCSM codec, written apart from the client's so
// that the two check each other across the process boundary.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct XcmItem {
    std::string name;
    int type = 0;
    int number = 0;
    std::string text;
};

// Strict: every length must fit, names and texts carry their zero.
bool XcmDecode(const BYTE* data, DWORD size, std::vector<XcmItem>* items);
std::string XcmFindText(const std::vector<XcmItem>& items, const std::string& name);
std::vector<BYTE> XcmFromHex(const std::string& hex);

class XcmMessage {
public:
    XcmMessage(const std::string& head, const std::string& value) : m_bytes(1, 0) { Text(head, value); }
    XcmMessage& Int(const std::string& name, int value);
    XcmMessage& Text(const std::string& name, const std::string& value);
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Name(const std::string& name, BYTE type);
    void U32(DWORD v);
    std::vector<BYTE> m_bytes;
};
