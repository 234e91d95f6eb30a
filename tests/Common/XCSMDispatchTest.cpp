// What the client does with each answer and event: its state, the
// notifications it posts or sends to its owner, and the answer event; and
// that a malformed message does nothing at all. Built once per variant.
#include "XCSMTestSupport.h"

#include <gtest/gtest.h>
#include <string.h>

using xcsmtest::Bytes;
using xcsmtest::Msg;
using xcsmtest::Owner;

namespace {

// Pairs of a post's number and its value, in order of arrival: {1, 3} follows a signal strength of
// 3. Comparing whole vectors checks the order and the absence of extra posts too.
typedef std::vector<std::pair<int, long>> Posts;
// Texts that reached the owner. An empty string is an entry of its own and differs from no text at
// all.
typedef std::vector<std::string> Texts;

// What must hold after one message. The state and signal fields are compared even when a message
// should leave them alone, so an unwanted change shows up.
struct Expect {
    DWORD state;
    int rssi;
    Posts posts;
    Texts texts;
    bool eventSet;
};

// One message with the client state it meets and the outcome for both variants. Both columns are
// compiled in either build, and Mine picks the one to check.
struct Case {
    const char* label;
    Bytes bytes;
    DWORD initialState;
    int initialRssi;
    Expect launcher;
    Expect widget;
};

const Expect& Mine(const Case& c)
{
#ifdef NAVREL_WIDGET_LIBRARY
    return c.widget;
#else
    return c.launcher;
#endif
}

class AnswerEvent {
public:
    // The event resets itself and starts unset. Because it has a name, this handle refers to the
    // same kernel object as any other handle opened under that name in the session.
    AnswerEvent() : m_h(CreateEventA(nullptr, FALSE, FALSE, XCSM_ANSWER_EVENT_NAME)) {}
    ~AnswerEvent() { CloseHandle(m_h); }
    void Reset() { ResetEvent(m_h); }
    // The zero timeout asks without waiting. A successful wait also resets the event, so a second
    // call after one signal returns false; Deliver therefore reads it once and keeps the answer.
    bool IsSet() { return WaitForSingleObject(m_h, 0) == WAIT_OBJECT_0; }

private:
    HANDLE m_h;
};

// Runs one message through the client and collects what the owner saw.
struct Outcome {
    int result;
    bool eventSet;
};

// Clears the event and the owner's records but not the client's fields, so state set by the caller
// or left by an earlier message is what the client starts from.
Outcome Deliver(Owner& owner, AnswerEvent& ev, const Bytes& bytes)
{
    ev.Reset();
    owner.ClearRecords();
    Outcome r;
    // Empty bytes are passed as a null pointer with size 0.
    r.result = owner.Client().OnXCSMNotify(bytes.empty() ? nullptr : bytes.data(), (DWORD)bytes.size());
    // Posted notifications wait in the message queue, and the owner records them only once the
    // queue is pumped. Reading the posts earlier would find them missing.
    testsupport::PumpFor(30);
    r.eventSet = ev.IsSet();
    return r;
}

// The two variants word code 015 differently: this text belongs to the launcher column and the
// next one to the widget column.
const char kErr015L[] = "인증 진행 중입니다.";
const char kErr015W[] = "인증 진행 중";
const char kErr003[] = "Auth 정보 설정에 실패 했습니다.";
const char kErr005[] = "Network 신호 세기 값이 존재하지 않습니다.";
const char kErr001[] = "network가 연결되어 있지 않습니다.";
const char kErr007[] = "Network 상태 변경에 실패 했습니다.";

// The rows give label, message, state before, signal before, launcher result and widget result.
// Head and item names match in any case, as "INFORM", "regsvc" and "RESULT" show. An answer
// without its result item leaves the state as it was, while GET_RSSI with no items keeps a signal
// of 4 and posts it again.
std::vector<Case> Cases()
{
    // The flags are independent bits, and an answer touches just its own: a refused REGSVC turns R
    // | C into C, and a failed GETAUTH turns R | A into R. XCSM_CLOSED and REQ_REGSVC clear all
    // three.
    const DWORD R = XCSM_STATE_REGISTERED, C = XCSM_STATE_CONNECTED, A = XCSM_STATE_AUTHENTICATED;
    return {
        {"REGSVC ok",
         Msg("inform", "REGSVC").Int("result", 1).bytes(),
         0,
         -2,
         {R, -2, {}, {}, true},
         {R, -2, {}, {"등록 성공"}, true}},
        {"REGSVC refused",
         Msg("inform", "REGSVC").Int("result", 0).bytes(),
         R | C,
         -2,
         {C, -2, {}, {}, true},
         {C, -2, {}, {"등록 실패"}, true}},
        {"REGSVC without result", Msg("inform", "REGSVC").bytes(), R, -2, {R, -2, {}, {}, true}, {R, -2, {}, {}, true}},
        {"capital INFORM",
         Msg("INFORM", "regsvc").Int("RESULT", 1).bytes(),
         0,
         -2,
         {R, -2, {}, {}, true},
         {R, -2, {}, {"등록 성공"}, true}},
        {"GETAUTH ok without auth",
         Msg("inform", "GETAUTH").Int("result", 1).bytes(),
         R,
         -2,
         {R | A, -2, {}, {}, true},
         {R | A, -2, {}, {}, true}},
        {"GETAUTH ok with cookie",
         Msg("inform", "GETAUTH").Int("result", 1).Int("auth", 1).Text("cookie", "mcookie=a;ccookie=b").bytes(),
         R,
         -2,
         {R | A, -2, {{3, 1}}, {}, true},
         {R | A, -2, {}, {}, true}},
        {"GETAUTH in progress",
         Msg("inform", "GETAUTH").Int("result", 0).Text("errorcode", "015").bytes(),
         R | A,
         -2,
         {R, -2, {{3, 0}}, {kErr015L}, true},
         {R, -2, {}, {kErr015W}, false}},
        {"GETAUTH failed",
         Msg("inform", "GETAUTH").Int("result", 0).Text("errorcode", "003").bytes(),
         R | A,
         -2,
         {R, -2, {{3, 2}}, {kErr003}, false},
         {R, -2, {}, {kErr003}, true}},
        {"GETAUTH failed without code",
         Msg("inform", "GETAUTH").Int("result", 0).bytes(),
         R | A,
         -2,
         {R, -2, {}, {}, false},
         {R, -2, {}, {}, false}},
        {"GETAUTH without result",
         Msg("inform", "GETAUTH").bytes(),
         R | A,
         -2,
         {R | A, -2, {}, {}, false},
         {R | A, -2, {}, {}, false}},
        {"GET_BSID",
         Msg("inform", "GET_BSID").Int("result", 1).Int("bsid", 9).bytes(),
         R,
         3,
         {R, 3, {}, {}, false},
         {R, 3, {}, {}, false}},
        {"GET_RSSI ok",
         Msg("inform", "GET_RSSI").Int("result", 1).Int("rssi", 3).bytes(),
         R,
         -2,
         {R, 3, {{1, 3}}, {}, false},
         {R, 3, {{1, 3}}, {}, false}},
        {"GET_RSSI failed",
         Msg("inform", "GET_RSSI").Int("result", 0).Text("errorcode", "005").bytes(),
         R,
         4,
         {R, -2, {{1, -2}}, {kErr005}, false},
         {R, -2, {{1, -2}}, {kErr005}, false}},
        {"GET_RSSI bare rssi",
         Msg("inform", "GET_RSSI").Int("rssi", 17).bytes(),
         R,
         -2,
         {R, 17, {{1, 17}}, {}, false},
         {R, 17, {{1, 17}}, {}, false}},
        {"GET_RSSI bare errorcode",
         Msg("inform", "GET_RSSI").Text("errorcode", "001").bytes(),
         R,
         4,
         {R, -2, {{1, -2}}, {kErr001}, false},
         {R, -2, {{1, -2}}, {kErr001}, false}},
        {"GET_RSSI empty",
         Msg("inform", "GET_RSSI").bytes(),
         R,
         4,
         {R, 4, {{1, 4}}, {}, false},
         {R, 4, {{1, 4}}, {}, false}},
        {"GET_NETWORK_STATE idle",
         Msg("inform", "GET_NETWORK_STATE").Int("result", 1).Int("state", 2).bytes(),
         R,
         4,
         {R | C, -1, {{1, -1}, {2, 2}}, {}, false},
         {R | C, -1, {{1, -1}, {2, (long)(R | C)}}, {}, false}},
        {"GET_NETWORK_STATE down",
         Msg("inform", "GET_NETWORK_STATE").Int("result", 1).Int("state", 0).bytes(),
         R | C,
         4,
         {R, 4, {{2, 0}}, {}, false},
         {R, 4, {{2, (long)R}}, {}, false}},
        {"GET_NETWORK_STATE failed",
         Msg("inform", "GET_NETWORK_STATE").Int("result", 0).Text("errorcode", "001").bytes(),
         R | C,
         4,
         {R, 4, {}, {kErr001}, false},
         {R, 4, {{2, (long)R}}, {kErr001}, false}},
        {"GET_NETWORK_STATE without state",
         Msg("inform", "GET_NETWORK_STATE").Int("result", 1).bytes(),
         R,
         4,
         {R, 4, {}, {}, false},
         {R, 4, {{2, (long)R}}, {}, false}},
        {"GET_NETWORK_TICKCOUNT",
         Msg("inform", "GET_NETWORK_TICKCOUNT").Int("result", 1).Int("tickcount", 123456).bytes(),
         R,
         4,
         {R, 4, {{6, 123456}}, {}, false},
         {R, 4, {{8, 123456}}, {}, false}},
        {"GET_NETWORK_TICKCOUNT failed",
         Msg("inform", "GET_NETWORK_TICKCOUNT").Int("result", 0).Text("errorcode", "001").bytes(),
         R,
         4,
         {R, 4, {}, {kErr001}, false},
         {R, 4, {}, {kErr001}, false}},
        {"CHANGE_NETWORKSTATE ok",
         Msg("inform", "CHANGE_NETWORKSTATE").Int("result", 1).bytes(),
         R,
         4,
         {R, 4, {{5, 1}}, {}, false},
         {R, 4, {{7, 1}}, {}, false}},
        {"CHANGE_NETWORKSTATE failed",
         Msg("inform", "CHANGE_NETWORKSTATE").Int("result", 0).Text("errorcode", "007").bytes(),
         R,
         4,
         {R, 4, {{5, 0}}, {kErr007}, false},
         {R, 4, {{7, 0}}, {kErr007}, false}},
        {"unknown answer",
         Msg("inform", "FOO").Int("result", 1).bytes(),
         R,
         4,
         {R, 4, {}, {}, false},
         {R, 4, {}, {}, false}},
        {"connected, was not",
         Msg("notify", "NETWORK_CONNECTION").Int("connected", 1).bytes(),
         R,
         4,
         {R | C, 4, {{9, 1}}, {}, false},
         {R | C, 4, {{2, (long)(R | C)}}, {}, false}},
        {"connected, was",
         Msg("notify", "NETWORK_CONNECTION").Int("connected", 1).bytes(),
         R | C,
         4,
         {R | C, 4, {{2, 1}}, {}, false},
         {R | C, 4, {{2, (long)(R | C)}}, {}, false}},
        {"disconnected, was connected",
         Msg("notify", "NETWORK_CONNECTION").Int("connected", 0).Text("rcode", "12").bytes(),
         R | C,
         4,
         {R, 4, {{9, 0}}, {}, false},
         {R, 4, {{2, (long)R}}, {}, false}},
        {"disconnected, was not",
         Msg("notify", "NETWORK_CONNECTION").Int("connected", 0).bytes(),
         R,
         4,
         {R, 4, {{2, 0}}, {}, false},
         {R, 4, {{2, (long)R}}, {}, false}},
        {"NETWORK_CONNECTION without item",
         Msg("notify", "NETWORK_CONNECTION").bytes(),
         R | C,
         4,
         {R | C, 4, {}, {}, false},
         {R | C, 4, {}, {}, false}},
        {"REAUTH_XCM",
         Msg("notify", "REAUTH_XCM").Text("cookie", "x").bytes(),
         R,
         4,
         {R | A, 4, {{3, 1}}, {}, true},
         {R, 4, {{3, 0}}, {}, false}},
        {"REAUTH_XCM without cookie",
         Msg("notify", "REAUTH_XCM").bytes(),
         R,
         4,
         {R, 4, {}, {}, false},
         {R, 4, {}, {}, false}},
        {"REAUTH_USER with cookie",
         Msg("notify", "REAUTH_USER").Text("cookie", "mcookie=a;ccookie=b").bytes(),
         R,
         4,
         {R | A, 4, {{3, 1}}, {}, true},
         {R | A, 4, {}, {}, true}},
        {"REAUTH_USER bare",
         Msg("notify", "REAUTH_USER").bytes(),
         R,
         4,
         {R | A, 4, {}, {}, true},
         {R | A, 4, {}, {}, true}},
        {"CHANGE_BSID",
         Msg("notify", "CHANGE_BSID").Int("id", 3).bytes(),
         R,
         4,
         {R, 4, {}, {}, false},
         {R, 4, {}, {}, false}},
        {"CHANGE_RSSI",
         Msg("notify", "CHANGE_RSSI").Int("rssi", 5).bytes(),
         R,
         4,
         {R, 5, {{1, 5}}, {}, false},
         {R, 5, {{1, 5}}, {}, false}},
        {"Idle on",
         Msg("notify", "Idle").Int("state", 1).bytes(),
         R,
         4,
         {R, -1, {{1, -1}}, {}, false},
         {R, -1, {{1, -1}}, {}, false}},
        {"Idle off", Msg("notify", "idle").Int("state", 0).bytes(), R, 4, {R, 4, {}, {}, false}, {R, 4, {}, {}, false}},
        {"XCSM_CLOSED",
         Msg("notify", "XCSM_CLOSED").bytes(),
         R | C | A,
         4,
         {0, 4, {}, {}, false},
         {0, 4, {}, {}, false}},
        {"AUTH_DIALOG_CANCELED",
         Msg("notify", "AUTH_DIALOG_CANCELED").bytes(),
         R | A,
         4,
         {R, 4, {{3, -1}}, {}, true},
         {R, 4, {}, {}, true}},
        {"REQ_REGSVC",
         Msg("notify", "REQ_REGSVC").bytes(),
         R | C | A,
         4,
         {0, 4, {{7, 0}}, {}, false},
         {0, 4, {}, {}, false}},
        {"a request is no answer",
         Msg("cmd", "REGSVC").Int("result", 1).bytes(),
         0,
         4,
         {0, 4, {}, {}, false},
         {0, 4, {}, {}, false}},
        {"unknown event",
         Msg("notify", "BOGUS").Int("rssi", 1).bytes(),
         R,
         4,
         {R, 4, {}, {}, false},
         {R, 4, {}, {}, false}},
    };
}

}  // namespace

// Post numbers depend on the variant. A tick count is 6 for the launcher and 8 for the widget, and
// a changed network state is 5 and 7, while 7 from the launcher reports REQ_REGSVC. For number 2
// the widget posts the whole flag word, where the launcher posts the plain network state, as in
// {2, 2} for idle.
TEST(XcsmDispatch, EveryAnswerAndEventAgainstItsTable)
{
    // One owner and client serve the whole table, so fields that the loop does not set, such as
    // the cookies, carry over from row to row.
    Owner owner;
    AnswerEvent ev;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Set directly, so a row does not depend on the rows before it. This also lets the table
        // tell a change from a repeat: the launcher posts 9 when the connection flips and 2 when
        // the event repeats what was known.
        owner.Client().m_dwState = c.initialState;
        owner.Client().m_nRSSI = c.initialRssi;
        Outcome r = Deliver(owner, ev, c.bytes);
        const Expect& e = Mine(c);
        EXPECT_EQ(e.state, owner.Client().m_dwState);
        // Two negative values have a meaning: -2 after a failed GET_RSSI and -1 while the network
        // is idle. Idle still counts as connected, so state 2 sets that flag and also posts {1,
        // -1}.
        EXPECT_EQ(e.rssi, owner.Client().m_nRSSI);
        // Order counts here: the idle network state must post the signal before the state.
        EXPECT_EQ(e.posts, owner.posts);
        EXPECT_EQ(e.texts, owner.texts);
        // The variants differ for a failed GETAUTH. Code 015 sets the event in the launcher and
        // not in the widget, code 003 does the reverse, and an answer without a code sets it in
        // neither.
        EXPECT_EQ(e.eventSet, r.eventSet);
    }
}

// Covers client fields that the big table does not compare.
TEST(XcsmDispatch, TickCountAndNetworkErrorFields)
{
    Owner owner;
    AnswerEvent ev;
    EXPECT_EQ(0xFFFFFFFFu, owner.Client().m_dwXcmTickCount);
    // The item is a signed integer but the field is a DWORD, so -5 is kept bit for bit as
    // 0xFFFFFFFB, which is 4294967291.
    Deliver(owner, ev, Msg("inform", "GET_NETWORK_TICKCOUNT").Int("result", 1).Int("tickcount", -5).bytes());
    EXPECT_EQ((DWORD)-5, owner.Client().m_dwXcmTickCount);
#ifndef NAVREL_WIDGET_LIBRARY
    // A short text after a long one leaves exactly the short one.
    Deliver(owner, ev, Msg("inform", "CHANGE_NETWORKSTATE").Int("result", 0).Text("errorcode", "026").bytes());
    EXPECT_STREQ("공유용상품 및 선불패킷 사용자이기 때문에 서비스 불가합니다.", owner.Client().m_szNetworkError);
    Deliver(owner, ev, Msg("inform", "CHANGE_NETWORKSTATE").Int("result", 0).Text("errorcode", "000").bytes());
    EXPECT_STREQ("정상", owner.Client().m_szNetworkError);
    // A successful answer empties the text, so an old error does not outlast a change that worked.
    Deliver(owner, ev, Msg("inform", "CHANGE_NETWORKSTATE").Int("result", 1).bytes());
    EXPECT_STREQ("", owner.Client().m_szNetworkError);
#endif
}

// Codes are matched as text with their leading zero: "015" has a text, "15" has none. Unknown,
// empty and negative codes give an empty string.
TEST(XcsmDispatch, ErrorTextsAndUnknownCodes)
{
    Owner owner;
    struct {
        const char* code;
        const char* text;
    } table[] = {
        {"000", "정상"},
        {"004", "BSID가 존재하지 않습니다."},
        {"009", "XCM이 실행중이 아닙니다."},
        {"012", "인증이 완료되었음을 XCSM에 알리는데 실패 했습니다."},
        {"014", "OTA DELIVERY 실패"},
#ifdef NAVREL_WIDGET_LIBRARY
        {"015", "인증 진행 중"},
#else
        {"015", "인증 진행 중입니다."},
#endif
        {"022", "PIN number 입력 횟수 초과했습니다.."},
        {"025", "PIN Number가 block 되었습니다."},
        {"026", "공유용상품 및 선불패킷 사용자이기 때문에 서비스 불가합니다."},
        {"027", ""},
        {"15", ""},
        {"abc", ""},
        {"", ""},
        {"-01", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.code);
        // Without this the count below would include the texts of earlier rows.
        owner.ClearRecords();
        CString text = owner.Client().GetXcsmErrorText(row.code);
        EXPECT_STREQ(row.text, (LPCSTR)text);
        // Nothing is pumped between the call and this check, so the text must reach the owner
        // during the call itself. It is sent exactly once, even when it is empty.
        ASSERT_EQ(1u, owner.texts.size());
        EXPECT_EQ(std::string(row.text), owner.texts[0]);
    }
}

// The launcher stores mcookie with '+' as PISPIS, '/' as pispis and '=' as pIsPiS, while the
// widget keeps it raw; ccookie stays raw in both. The mcookie field changes only if both keys are
// present, so "mcookie=only" leaves the old value. The ccookie value runs to the end of the text.
TEST(XcsmDispatch, CookieSplitAndEscaping)
{
    struct Row {
        std::string cookie;
        const char* mLauncher;
        const char* mWidget;
        const char* c;
    } rows[] = {
        {"mcookie=a+b/c=d;ccookie=X+/=Y", "aPISPISbpispiscpIsPiSd", "a+b/c=d", "X+/=Y"},
        {"ccookie=only", "old-m", "old-m", "only"},
        {"mcookie=only", "old-m", "old-m", "old-c"},
        // The keys in unusual places: the split stays inside the text.
        {"ccookie=AAAAAAAAAAAAAAAAAAAA;mcookie=B", "", "", "AAAAAAAAAAAAAAAAAAAA;mcookie=B"},
        {std::string(38, 'x') + "ccookie=Q;mcookie=", "", "", "Q;mcookie="},
        {"zzzzzzzzzzmcookie=M;ccookie=C", "M;ccookiepIsPiSC", "M;ccookie=C", "C"},
        {"mcookie=;ccookie=", "", "", ""},
    };
    // In the row with ten z, "ccookie=" stands at 20. Taking off the nine characters of "mcookie="
    // and ';' leaves 11, and the 11 characters after "mcookie=" are "M;ccookie=C". With "ccookie="
    // at 0 the same sum is negative, and the result is empty.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cookie.c_str());
        // A new client per row keeps a cookie from one row out of the next.
        Owner owner;
        AnswerEvent ev;
        // The marker values tell a field that was left alone ("old-m") from one that was set to an
        // empty text.
        strcpy(owner.Client().m_szMCookie, "old-m");
        strcpy(owner.Client().m_szCCookie, "old-c");
        Deliver(owner, ev, Msg("notify", "REAUTH_USER").Text("cookie", row.cookie).bytes());
#ifdef NAVREL_WIDGET_LIBRARY
        EXPECT_STREQ(row.mWidget, owner.Client().m_szMCookie);
#else
        EXPECT_STREQ(row.mLauncher, owner.Client().m_szMCookie);
#endif
        EXPECT_STREQ(row.c, owner.Client().m_szCCookie);
    }
}

// The cookie text is 8 + 1000 + 10 = 1018 characters, 1019 bytes with its zero. That is below the
// 1024 bytes at which a text is refused, so the message is accepted and only the escaped copy is
// too long.
TEST(XcsmDispatch, EscapedCookieIsCutToItsBuffer)
{
    // 1000 '+' grow to 6000 bytes when escaped; the field keeps 1023 and its zero.
    std::string cookie = "mcookie=" + std::string(1000, '+') + ";ccookie=c";
    Owner owner;
    AnswerEvent ev;
    Deliver(owner, ev, Msg("notify", "REAUTH_USER").Text("cookie", cookie).bytes());
#ifdef NAVREL_WIDGET_LIBRARY
    // The widget does not escape, so the 1000 characters fit whole.
    EXPECT_EQ(1000u, strlen(owner.Client().m_szMCookie));
#else
    // The cut goes by bytes and not by escape groups: 1023 is 170 groups of six plus three
    // characters, so the last group is incomplete.
    EXPECT_EQ(1023u, strlen(owner.Client().m_szMCookie));
#endif
    // The long first cookie must not spill into the second field or stop it from being stored.
    EXPECT_STREQ("c", owner.Client().m_szCCookie);
}

#ifdef NAVREL_WIDGET_LIBRARY
TEST(XcsmDispatch, WidgetReauthUserKeepsIdPasswordAndCookie)
{
    Owner owner;
    AnswerEvent ev;
    Outcome r = Deliver(owner, ev,
                        Msg("notify", "REAUTH_USER")
                            .Text("id", "user1")
                            .Text("passwd", "pw1")
                            .Text("cookie", "mcookie=m+1;ccookie=c1")
                            .bytes());
    EXPECT_TRUE(r.eventSet);
    EXPECT_STREQ("user1", owner.Client().m_szId);
    EXPECT_STREQ("pw1", owner.Client().m_szPassword);
    // The '+' is still there because this variant stores the cookie without escaping it.
    EXPECT_STREQ("m+1", owner.Client().m_szMCookie);
    EXPECT_STREQ("c1", owner.Client().m_szCCookie);
    // Empties the login fields that the event has just filled, the first cookie among them.
    owner.Client().ClearAuthInfo();
    EXPECT_STREQ("", owner.Client().m_szId);
    EXPECT_STREQ("", owner.Client().m_szPassword);
    EXPECT_STREQ("", owner.Client().m_szMCookie);
}
#endif

// Hostile input: every one of these must leave the client exactly as it was,
// post nothing, send nothing, set no event and raise no exception (the test
// program's guard fails the test on any access violation, swallowed or not).
TEST(XcsmDispatch, MalformedMessagesChangeNothing)
{
    // Each entry pairs a label for the failure trace with the raw bytes. The list is built first
    // and delivered in one loop, so the same checks apply to hand-made and generated messages.
    std::vector<std::pair<std::string, Bytes>> bad;
    bad.push_back({"empty", Bytes()});
    bad.push_back({"3 bytes", xcsmtest::FromHex("00 00 07")});
    // The name length reads as 0x00FF, which is 255, in a message of six bytes.
    bad.push_back({"name longer than message", xcsmtest::FromHex("00 00 FF 69 6E 66")});
    // A name length counts the closing zero, so even an empty name would need 1.
    bad.push_back({"name length 0", xcsmtest::FromHex("00 00 00 03 00 00 00 01 00")});
    // The length 6 covers the letters of "inform" exactly and leaves no room for the zero; the
    // next byte is already the type.
    bad.push_back({"name without zero", xcsmtest::FromHex("00 00 06 69 6E 66 6F 72 6D 03 00 00 00 01 00")});
    Bytes longName(1, 0);
    longName.push_back(0);
    // The length is big-endian, so 0 and 128 make 0x0080: 127 letters and their zero.
    longName.push_back(128);
    longName.insert(longName.end(), 127, 'a');
    longName.push_back(0);
    longName.push_back(3);
    Bytes one = xcsmtest::FromHex("00 00 00 01 00");
    longName.insert(longName.end(), one.begin() + 1, one.end());
    bad.push_back({"name of 128 bytes", longName});

    Bytes good = Msg("inform", "REGSVC").Int("result", 1).bytes();
    // A value length far beyond the message, and one just beyond it.
    Bytes huge = Msg("inform", "REGSVC").bytes();
    // Byte 11 is the top byte of the first value's length, after the lead byte, 2 length bytes, 7
    // name bytes and the type. The length grows from 7 to 0x7F000007, so adding it to an offset in
    // signed arithmetic could overflow.
    huge[11] = 0x7F;
    bad.push_back({"head value length 0x7F......", huge});
    Bytes neg = Msg("inform", "REGSVC").bytes();
    // The same byte as 0xFF turns the length into a negative number when it is read as signed,
    // which would slip past a check for too large values alone.
    neg[11] = 0xFF;
    bad.push_back({"head value length negative", neg});
    Bytes over = Msg("inform", "REGSVC").bytes();
    // Byte 14 is the lowest byte of that length. It goes from 7 to 8 while just 7 bytes follow,
    // the smallest possible overrun.
    over[14] += 1;
    bad.push_back({"head value length one too many", over});
    Bytes shortInt = Msg("inform", "REGSVC").bytes();
    // A "result" item whose type says integer but whose length says 2. The lengths add up, so it
    // is the integer's size that must be checked: 4 bytes are required.
    Bytes item = xcsmtest::FromHex("00 07 72 65 73 75 6C 74 00 02 00 00 00 02 00 01");
    shortInt.insert(shortInt.end(), item.begin(), item.end());
    bad.push_back({"integer of 2 bytes", shortInt});
    Bytes unknownType = good;
    // An integer item ends in 1 type byte, 4 length bytes and 4 value bytes, so its type stands
    // nine bytes from the end: index 31 of 40 here.
    unknownType[good.size() - 9] = 5;
    bad.push_back({"type byte 5", unknownType});
    Bytes zeroType = good;
    zeroType[good.size() - 9] = 0;
    bad.push_back({"type byte 0", zeroType});
    Bytes noZero = Msg("inform", "GET_RSSI").Text("errorcode", "005").bytes();
    // The length still fits the message, but the text no longer ends in a zero, and reading it as
    // a C string would run past its end.
    noZero.back() = '5';
    bad.push_back({"text without its zero", noZero});
    // "mcookie=" and 1015 letters make 1023 characters, and the zero brings the text to 1024
    // bytes.
    bad.push_back({"text of 1024 bytes",
                   Msg("notify", "REAUTH_USER").Text("cookie", "mcookie=" + std::string(1015, 'a')).bytes()});
    Bytes trailing = good;
    // A single byte cannot start another item, so the complete items in front of it must not be
    // acted on either.
    trailing.push_back(0);
    bad.push_back({"a stray byte after the last item", trailing});

    // Every cut of well-formed messages that does not fall between items.
    const Msg wellFormed[] = {
        Msg("inform", "REGSVC").Int("result", 1),
        Msg("inform", "GET_RSSI").Int("result", 0).Text("errorcode", "005"),
        Msg("notify", "REAUTH_USER").Text("id", "u").Text("passwd", "p").Text("cookie", "mcookie=a;ccookie=b"),
        Msg("notify", "NETWORK_CONNECTION").Int("connected", 1),
    };
    for (const Msg& m : wellFormed) {
        // Starts at 4 because a message of three bytes is already in the list.
        for (size_t cut = 4; cut < m.bytes().size(); ++cut) {
            bool boundary = false;
            for (size_t b : m.boundaries()) boundary = boundary || b == cut;
            // A cut between two items leaves a shorter but well-formed message. "inform REGSVC"
            // cut at 22 is the "REGSVC without result" row of the table, which is accepted.
            if (boundary) continue;
            bad.push_back({"cut at " + std::to_string(cut) + " of " + xcsmtest::ToHex(m.bytes()),
                           Bytes(m.bytes().begin(), m.bytes().begin() + cut)});
        }
    }

    Owner owner;
    AnswerEvent ev;
    for (const auto& b : bad) {
        SCOPED_TRACE(b.first);
        // Set again for each message so that a failure does not spread to the next. The values are
        // chosen to show a mistake: an accepted REGSVC would add the registered flag, a failed
        // GET_RSSI would turn 4 into -2, and a cookie would replace "keep".
        owner.Client().m_dwState = XCSM_STATE_CONNECTED;
        owner.Client().m_nRSSI = 4;
        strcpy(owner.Client().m_szCCookie, "keep");
        // An exact-size heap copy, so a read past the end meets the heap's edge.
        BYTE* copy = b.second.empty() ? nullptr : new BYTE[b.second.size()];
        if (copy) memcpy(copy, b.second.data(), b.second.size());
        ev.Reset();
        owner.ClearRecords();
        EXPECT_EQ(0, owner.Client().OnXCSMNotify(copy, (DWORD)b.second.size()));
        // Gives a wrongly posted notification the chance to arrive; without it the check for empty
        // posts could pass too early.
        testsupport::PumpFor(5);
        delete[] copy;
        EXPECT_EQ((DWORD)XCSM_STATE_CONNECTED, owner.Client().m_dwState);
        EXPECT_EQ(4, owner.Client().m_nRSSI);
        EXPECT_STREQ("keep", owner.Client().m_szCCookie);
        EXPECT_TRUE(owner.posts.empty());
        EXPECT_TRUE(owner.texts.empty());
        EXPECT_FALSE(ev.IsSet());
    }
}

TEST(XcsmDispatch, HandlersCalledDirectlyStayInsideTheirBytes)
{
    Owner owner;
    // A null pointer is refused whatever size comes with it.
    EXPECT_EQ(0, owner.Client().ProcessResXCSM(nullptr, 100));
    EXPECT_EQ(0, owner.Client().ProcessNotifyXCSM(nullptr, 100));
    Bytes m = Msg("inform", "GET_RSSI").Int("result", 1).Int("rssi", 3).bytes();
    // Told fewer bytes than the message has: the cut item does not count.
    const BYTE* tail = m.data() + 4 + 7;
    // The handlers take the message from the first value's length on: 1 lead byte, 2 length bytes,
    // 7 for "inform" and 1 type byte are skipped, 11 in all. Of the 47 bytes left, 44 are
    // announced, which cuts "rssi" short, and the whole answer is refused although "result" is
    // complete.
    EXPECT_EQ(0, owner.Client().ProcessResXCSM(tail, (DWORD)(m.size() - 11 - 3)));
    // Three bytes cannot even hold the 4-byte length that the tail begins with.
    EXPECT_EQ(0, owner.Client().ProcessResXCSM(tail, 3));
    testsupport::PumpFor(5);
    EXPECT_TRUE(owner.posts.empty());
    // The same bytes with their full size are accepted, which shows that the refusals above came
    // from the size and not from the content.
    EXPECT_EQ(1, owner.Client().ProcessResXCSM(tail, (DWORD)(m.size() - 11)));
    testsupport::PumpFor(20);
    EXPECT_EQ(3, owner.Client().m_nRSSI);
}
