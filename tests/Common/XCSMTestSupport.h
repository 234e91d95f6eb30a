// Shared by the connection-manager client's tests: an encoder of the tests'
// own (so the client's codec is checked against an independent one) and an
// owner window that relays the manager's messages to a client the way the
// launcher's main window and the connection-status widget do.
#pragma once
#include "TestSupport.h"
#include "XCSMManager.h"
#include "XCSMRelay.h"

#include <string>
#include <utility>
#include <vector>

namespace xcsmtest {

typedef std::vector<BYTE> Bytes;

class Msg {
public:
    Msg(const std::string& head, const std::string& value) : m_bytes(1, 0) { Text(head, value); }
    Msg& Int(const std::string& name, int value)
    {
        Name(name, 2);
        U32(4);
        U32((DWORD)value);
        return *this;
    }
    Msg& Text(const std::string& name, const std::string& value)
    {
        Name(name, 3);
        U32((DWORD)value.size() + 1);
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
        m_bytes.push_back(0);
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }
    // Offsets at which an item ends: a cut there leaves a well-formed message.
    const std::vector<size_t>& boundaries() const { return m_ends; }

private:
    void Name(const std::string& name, BYTE type)
    {
        if (!m_bytes.empty() && m_bytes.size() > 1) m_ends.push_back(m_bytes.size());
        DWORD n = (DWORD)name.size() + 1;
        m_bytes.push_back((BYTE)(n >> 8));
        m_bytes.push_back((BYTE)n);
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        m_bytes.push_back(0);
        m_bytes.push_back(type);
    }
    void U32(DWORD v)
    {
        for (int s = 24; s >= 0; s -= 8) m_bytes.push_back((BYTE)(v >> s));
    }
    Bytes m_bytes;
    std::vector<size_t> m_ends;
};

inline Bytes FromHex(const char* hex)
{
    Bytes out;
    int hi = -1;
    for (const char* p = hex; *p; ++p) {
        int v;
        char c = *p;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back((BYTE)(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

inline std::string ToHex(const Bytes& b)
{
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (BYTE x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

// An owner window with a client: relays WM_COPYDATA, hands code 0 to the
// client, records every other notification (posted ones in order, and the
// texts of the sent ones).
class Owner {
public:
    Owner() : m_window("XcsmTestOwner"), m_relay(m_window.Hwnd()), m_client(m_window.Hwnd())
    {
        m_window.onMessage = [this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == WM_COPYDATA) {
                return m_relay.OnCopyData((HWND)wp, reinterpret_cast<const COPYDATASTRUCT*>(lp), closing);
            }
            if (msg == XCSM_NOTIFY_MESSAGE) {
                if (wp == 0) {
                    ++dataEvents;
                    return m_relay.OnDataEvent(&m_client, lp);
                }
                if (wp == 4) {
                    texts.push_back(lp ? (const char*)lp : "(null)");
                } else {
                    posts.push_back(std::make_pair((int)wp, (long)lp));
                }
            }
            return 0;
        };
    }
    HWND Hwnd() const { return m_window.Hwnd(); }
    CXCSMManager& Client() { return m_client; }
    CXCSMRelay& Relay() { return m_relay; }
    void ClearRecords()
    {
        posts.clear();
        texts.clear();
        dataEvents = 0;
    }

    std::vector<std::pair<int, long>> posts;
    std::vector<std::string> texts;
    int dataEvents = 0;
    BOOL closing = FALSE;

private:
    testsupport::RecordingWindow m_window;
    CXCSMRelay m_relay;
    CXCSMManager m_client;
};

}  // namespace xcsmtest
