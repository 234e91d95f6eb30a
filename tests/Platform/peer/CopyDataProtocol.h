// The exchange between the copy-data test and its peer program:
//   peer -> test   kPeerHello   PeerHelloBytes()
//   test -> peer   kTestData    TestDataBytes()
//   peer -> test   kPeerAnswer  "ack" + the bytes the peer received
// The peer exits with 0 when what it received matched TestDataBytes().
#pragma once
#include <string>

namespace copydata {

const unsigned long kPeerHello = 0x57430001;
const unsigned long kTestData = 0x57430002;
const unsigned long kPeerAnswer = 0x57430003;

const char kPeerTitle[] = "WclCopyDataPeer";

enum ExitCode { kOk = 0, kUsage = 1, kMismatch = 2, kTimeout = 3, kNotAccepted = 4, kNoWindow = 5 };

// Embedded NUL and double-byte text: the size travels, not a terminator.
inline std::string PeerHelloBytes()
{
    return std::string("peer->test \xC7\xD1\xB1\xDB\0tail", 20);
}

inline std::string TestDataBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back((char)i);
    return s;
}

}  // namespace copydata
