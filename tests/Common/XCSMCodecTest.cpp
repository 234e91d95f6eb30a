// The wire format of the requests and the codec's two static helpers. The
// requests are caught by a real window standing in for the manager, so the
// bytes are exactly those that WM_COPYDATA carried. Built once per variant.
#include "XCSMTestSupport.h"
#include "XCSMCodec.h"
#include "XCSMReader.h"
#include "XCSMSettings.h"

#include <gtest/gtest.h>

#include <vector>

using xcsmtest::Bytes;
using xcsmtest::FromHex;
using xcsmtest::Msg;

namespace {

// The last request that reached the stand-in manager window.
struct Capture {
    // WM_COPYDATA is sent rather than posted, so a request is already among the records when the
    // client call returns and the tests here need no message pump.
    testsupport::RecordingWindow manager{"XcsmCodecManager"};
    // Searches from the newest record backwards and skips other window messages, so one that
    // arrives after the request does not hide it. Empty bytes mean that no request has come in
    // yet.
    Bytes Last() const
    {
        for (auto it = manager.Records().rbegin(); it != manager.Records().rend(); ++it) {
            if (it->msg == WM_COPYDATA) return it->copyData;
        }
        return Bytes();
    }
    // The wParam of WM_COPYDATA carries the handle of the sending window; 0 means that no request
    // was recorded.
    WPARAM LastSender() const
    {
        for (auto it = manager.Records().rbegin(); it != manager.Records().rend(); ++it) {
            if (it->msg == WM_COPYDATA) return it->wParam;
        }
        return 0;
    }
    ULONG_PTR LastKind() const
    {
        for (auto it = manager.Records().rbegin(); it != manager.Records().rend(); ++it) {
            if (it->msg == WM_COPYDATA) return it->copyDataKind;
        }
        return 0;
    }
};

}  // namespace

// Pins one request byte by byte, then compares the others with what the Msg builder makes. In the
// literal, 00 leads the message, 0004 counts "cmd" with its zero, 03 marks a text and 00000009
// counts "GET_RSSI" with its zero.
TEST(XcsmCodec, RequestsAreTheDocumentedBytes)
{
    // Registration takes its service key from this registry tree, so the expected "tobmun" holds
    // only while no usable key is stored there.
    testsupport::ScopedRegistryTree settings(HKEY_LOCAL_MACHINE, XCSM_SETTINGS_KEY);
    Capture cap;
    // A made-up handle is enough, because it is only compared with the sender that arrives in
    // wParam.
    HWND owner = (HWND)0x1234;
    CXCSMManager client(owner);
    HWND m = cap.manager.Hwnd();

    EXPECT_TRUE(client.XCSM_RequestRSSI(m));
    EXPECT_EQ(FromHex("00 0004 636D6400 03 00000009 4745545F5253534900"), cap.Last());
    EXPECT_EQ((WPARAM)owner, cap.LastSender());
    EXPECT_EQ((ULONG_PTR)XCSM_COPYDATA_ID, cap.LastKind());

    struct {
        // The requests in the table share this signature, so one loop can call them through a
        // member pointer. The rows differ by variant because the launcher has two more requests
        // and another service id.
        BOOL (CXCSMManager::*request)(HWND);
        Bytes expected;
    } rows[] = {
        {&CXCSMManager::XCSM_UnRegisterApp, Msg("cmd", "UNREGSVC").bytes()},
        {&CXCSMManager::XCSM_RequestNetworkState, Msg("cmd", "GET_NETWORK_STATE").bytes()},
        {&CXCSMManager::XCSM_RequestTickCount, Msg("cmd", "GET_NETWORK_TICKCOUNT").bytes()},
#ifdef NAVREL_WIDGET_LIBRARY
        {&CXCSMManager::XCSM_RegisterApp,
         Msg("cmd", "REGSVC").Text("svcid", "IM_WIDGET").Text("svckey", "tobmun").bytes()},
#else
        {&CXCSMManager::XCSM_RegisterApp,
         Msg("cmd", "REGSVC").Text("svcid", "IM_GBAR").Text("svckey", "tobmun").bytes()},
        {&CXCSMManager::XCSM_RequestAuth, Msg("cmd", "GETAUTH").Int("connect", 1).bytes()},
        {&CXCSMManager::XCSM_ChangeNetworkState, Msg("cmd", "CHANGE_NETWORKSTATE").Int("state", 1).bytes()},
#endif
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(xcsmtest::ToHex(row.expected));
        EXPECT_TRUE((client.*row.request)(m));
        EXPECT_EQ(row.expected, cap.Last());
    }

    // Registers again because the last request caught in the loop may have been a different one.
    // The size is 1 lead byte plus 18 for cmd, 23 for svcid "IM_WIDGET" and 21 for svckey, which
    // makes 63; "IM_GBAR" is two characters shorter and gives 61.
    client.XCSM_RegisterApp(m);
#ifdef NAVREL_WIDGET_LIBRARY
    EXPECT_EQ(63u, cap.Last().size());
#else
    EXPECT_EQ(61u, cap.Last().size());
    client.XCSM_RequestAuth(m);
    Bytes tail = FromHex("0008 636F6E6E65637400 02 00000004 00000001");
    Bytes last = cap.Last();
    // Stops the test before the subtraction below could step in front of the first byte of a short
    // request.
    ASSERT_GE(last.size(), tail.size());
    EXPECT_EQ(tail, Bytes(last.end() - tail.size(), last.end()));
#endif
}

TEST(XcsmCodec, ServiceKeyIsASettingWithTheOldDefault)
{
    testsupport::ScopedRegistryTree settings(HKEY_LOCAL_MACHINE, XCSM_SETTINGS_KEY);
    Capture cap;
    // The client exists before any value is stored and serves all rows, so the key has to be read
    // at each registration and not once in the constructor.
    CXCSMManager client(cap.manager.Hwnd());
    // Both string types are accepted. An empty key, a key with a space and one of 34 characters
    // are refused, and the default is sent in their place.
    struct {
        const char* stored;  // nullptr: no value
        DWORD type;
        const char* sent;
    } rows[] = {
        {nullptr, REG_SZ, "tobmun"},
        {"abcdef", REG_SZ, "abcdef"},
        {"qwerty", REG_MULTI_SZ, "qwerty"},
        {"", REG_SZ, "tobmun"},
        {"has space", REG_SZ, "tobmun"},
        {"k123456789012345678901234567890123", REG_SZ, "tobmun"},  // longer than a request can carry safely
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        // Clears what the row before stored, so that each row sees its own value or none.
        testsupport::RegDeleteTree(HKEY_LOCAL_MACHINE, XCSM_SETTINGS_KEY);
        if (row.stored) {
            ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, XCSM_SETTINGS_KEY, XCSM_SERVICE_KEY_VALUE,
                                                    row.stored, row.type));
        }
        client.XCSM_RegisterApp(cap.manager.Hwnd());
#ifdef NAVREL_WIDGET_LIBRARY
        Bytes expected = Msg("cmd", "REGSVC").Text("svcid", "IM_WIDGET").Text("svckey", row.sent).bytes();
#else
        Bytes expected = Msg("cmd", "REGSVC").Text("svcid", "IM_GBAR").Text("svckey", row.sent).bytes();
#endif
        EXPECT_EQ(expected, cap.Last());
    }
}

// An item is a 2-byte name length, the name with its zero, a type byte, a 4-byte value length and
// the value. That makes 7 bytes beside name and value, so "abcdefghij" with "v" takes 11 + 2 + 7 =
// 20.
TEST(XcsmCodec, EncodeItem)
{
    BYTE buf[512] = {};
    // A name of ten characters: N = 11 as an ordinary 16-bit number.
    int n = CXCSMManager::EncodeXcsmItem(buf, "abcdefghij", "v", XCSM_ITEM_STRING);
    EXPECT_EQ(11 + 2 + 7, n);
    EXPECT_EQ(Bytes({0x00, 0x0B}), Bytes(buf, buf + 2));
    EXPECT_EQ(n, CXCSMManager::XcsmItemSize("abcdefghij", "v", XCSM_ITEM_STRING));

    // A text of 300 characters keeps its full 32-bit length.
    std::string longText(300, 'x');
    n = CXCSMManager::EncodeXcsmItem(buf, "t", longText.c_str(), XCSM_ITEM_STRING);
    EXPECT_EQ(2 + 301 + 7, n);
    EXPECT_EQ(FromHex("0002 7400 03 0000012D"), Bytes(buf, buf + 9));
    // The value starts at offset 9, after 2 length bytes, 2 name bytes, the type and 4 length
    // bytes. Its closing zero therefore sits at 309, the last of the 310 bytes.
    EXPECT_EQ(0, buf[9 + 300]);

    // The number is passed as text and written as four big-endian bytes in two's complement, so -2
    // becomes FFFFFFFE.
    n = CXCSMManager::EncodeXcsmItem(buf, "i", "-2", XCSM_ITEM_INT);
    EXPECT_EQ(2 + 11, n);
    EXPECT_EQ(FromHex("0002 6900 02 00000004 FFFFFFFE"), Bytes(buf, buf + n));

    // A type that is neither text nor integer ends after its type byte, with no length and no
    // value: 2 + 2 + 1 = 5 bytes.
    n = CXCSMManager::EncodeXcsmItem(buf, "z", "1", 7);
    EXPECT_EQ(2 + 3, n);
    EXPECT_EQ(FromHex("0002 7A00 07"), Bytes(buf, buf + n));
}

// The first byte carries the sign, so FF80 over 2 bytes is -128 while 0080 is 128. A count outside
// 1 to 4 reads just one byte: 80112233AA with 5 gives -128, and 0102 with 0 gives 1.
TEST(XcsmCodec, DecodeBigEndian)
{
    struct {
        const char* hex;
        int count;
        int expected;
    } rows[] = {
        {"FFFFFFFE", 4, -2},
        {"0080", 2, 128},
        {"FF80", 2, -128},
        {"7FFFFFFF", 4, 0x7FFFFFFF},
        {"80000000", 4, (int)0x80000000},
        {"FFFFFF", 3, -1},
        {"010203", 3, 0x010203},
        {"FF", 1, -1},
        {"7F00", 1, 127},
        {"80112233AA", 5, -128},
        {"0102", 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hex);
        Bytes b = FromHex(row.hex);
        EXPECT_EQ(row.expected, CXCSMManager::DecodeBigEndian(b.data(), row.count));
    }
}

TEST(XcsmCodec, FreshClientState)
{
    CXCSMManager client((HWND)0x10);
    EXPECT_EQ(0u, client.m_dwState);
    EXPECT_EQ(0xFFFFFFFFu, client.m_dwXcmTickCount);
    // -2 stands for no signal value; a failed GET_RSSI answer puts the field back to it.
    EXPECT_EQ(-2, client.m_nRSSI);
    EXPECT_EQ((HWND)0x10, client.m_hOwner);
    EXPECT_STREQ("", client.m_szId);
    EXPECT_STREQ("", client.m_szMsk);
#ifndef NAVREL_WIDGET_LIBRARY
    EXPECT_STREQ("", client.m_szNetworkError);
    // The launcher's registration forgets the cookies it had.
    strcpy(client.m_szMCookie, "m");
    strcpy(client.m_szCCookie, "c");
    strcpy(client.m_szNetworkError, "kept");
    // There is no manager window to send to, yet the cookies are emptied, so clearing them does
    // not depend on a delivered request. The network error text is left alone.
    client.XCSM_RegisterApp(nullptr);
    EXPECT_STREQ("", client.m_szMCookie);
    EXPECT_STREQ("", client.m_szCCookie);
    EXPECT_STREQ("kept", client.m_szNetworkError);
#endif
}

// A request the codec writes is one the codec reads back; received messages
// are sorted into answers and events only when every length in them holds.
TEST(XcsmCodec, RequestsRoundTripAndOnlySoundMessagesDecode)
{
    const XCSM_ITEM request[] = {
        {"cmd", "GETAUTH", XCSM_ITEM_STRING},
        {"connect", "1", XCSM_ITEM_INT},
    };
    BYTE buffer[XCSM_REQUEST_BUFFER] = {};
    // The size is 1 lead byte plus 19 for each of the two items, 39 in all, so the call below with
    // room for 38 has to return 0.
    const int n = CXCSMCodec::EncodeRequest(request, 2, buffer, sizeof(buffer));
    ASSERT_EQ(1 + CXCSMCodec::ItemSize("cmd", "GETAUTH", XCSM_ITEM_STRING) +
                  CXCSMCodec::ItemSize("connect", "1", XCSM_ITEM_INT),
              n);
    EXPECT_TRUE(CXCSMReader::IsWellFormedMessage(buffer, (DWORD)n));
    // Too small a buffer gives nothing rather than half a request.
    EXPECT_EQ(0, CXCSMCodec::EncodeRequest(request, 2, buffer, n - 1));

    // Builds a message of two items by hand. The lead byte is the zero left by the initializer,
    // which is why writing starts at offset 1.
    auto message = [](const char* head, const char* name) {
        BYTE m[256] = {};
        int p = 1;
        p += CXCSMCodec::EncodeItem(m + p, head, name, XCSM_ITEM_STRING);
        p += CXCSMCodec::EncodeItem(m + p, "result", "1", XCSM_ITEM_INT);
        return std::vector<BYTE>(m, m + p);
    };
    // The cases below keep raw pointers into these vectors, so the vectors must outlive the loop
    // and stay unchanged.
    const std::vector<BYTE> inform = message("inform", "REGSVC");
    const std::vector<BYTE> notify = message("NOTIFY", "CHANGE_RSSI");
    const std::vector<BYTE> other = message("question", "REGSVC");
    struct Case {
        const char* what;
        const BYTE* bytes;
        DWORD size;
        CXCSMCodec::Kind kind;
    } cases[] = {
        {"answer", inform.data(), (DWORD)inform.size(), CXCSMCodec::KIND_INFORM},
        {"event, name in any case", notify.data(), (DWORD)notify.size(), CXCSMCodec::KIND_NOTIFY},
        {"neither", other.data(), (DWORD)other.size(), CXCSMCodec::KIND_NONE},
        {"cut by one byte", inform.data(), (DWORD)inform.size() - 1, CXCSMCodec::KIND_NONE},
        {"lead byte only", inform.data(), 3, CXCSMCodec::KIND_NONE},
        {"nothing", nullptr, 40, CXCSMCodec::KIND_NONE},
    };
    for (const Case& c : cases) {
        // Starts both outputs with values that Decode would not leave on refusal, so the checks
        // prove that it cleared them and did not merely skip them.
        const BYTE* tail = reinterpret_cast<const BYTE*>(1);
        DWORD left = 99;
        EXPECT_EQ(c.kind, CXCSMCodec::Decode(c.bytes, c.size, &tail, &left)) << c.what;
        if (c.kind == CXCSMCodec::KIND_NONE) {
            EXPECT_EQ(nullptr, tail) << c.what;
            EXPECT_EQ(0u, left) << c.what;
            continue;
        }
        // The tail starts at the second item's value and reads as one.
        CXCSMReader reader(tail, left);
        char name[64] = {};
        // ReadHead has to come first: it takes the message name and leaves the reader at the
        // "result" item.
        ASSERT_TRUE(reader.ReadHead(name, sizeof(name))) << c.what;
        int result = 0;
        EXPECT_TRUE(reader.ExpectInt("result", &result)) << c.what;
        EXPECT_EQ(1, result) << c.what;
    }
}
