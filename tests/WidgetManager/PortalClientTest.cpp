// The launcher's portal client: the usage month, the reading of login and
// usage replies, and the three requests against the stand-in portal on
// loopback, with the server address from the real registry.
#include <gtest/gtest.h>

#include "HttpRequest.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "LoginTestUtil.h"
#include "PortalClient.h"

using logintest::ElementText;
using logintest::Portal;
using testsupport::PumpUntil;
using testsupport::ScopedRegistryTree;

namespace {

const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";

// The reply readers take over their buffer and free it, so every call needs its own array from
// new[], never a literal or c_str(). The NUL is copied too, but the sizes passed to the readers
// leave it out.
char* NewBuffer(const std::string& text)
{
    char* p = new char[text.size() + 1];
    memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

// Builds a whole reply in the portal's format. The values go in by their place in the XML, so the
// id comes before the code although the parameters are the other way round. The success text sits
// in CDATA and may hold markup characters, while the body must already be well-formed XML.
std::string Reply(const char* type, int code, const char* successText, const char* id, const char* body)
{
    char buf[4096];
    sprintf(buf,
            "<?xml version=\"1.0\"?><Brimpad><Header><TransactionID Version=\"1.0\">7</TransactionID>"
            "<MsgType>%s</MsgType></Header><Body><BpadHeader><Version>1.0</Version><Id>%s</Id>"
            "<SuccessCode>%d</SuccessCode><SuccessText><![CDATA[%s]]></SuccessText>"
            "<ServerDate>20070701120000</ServerDate><AppId>PCGlidebar</AppId><WidgetId>0000</WidgetId>"
            "</BpadHeader>%s</Body></Brimpad>",
            type, id, code, successText, body);
    return buf;
}

// A window that keeps the WM_HTTP_COMPLETE it receives.
class ReplyWindow {
public:
    ReplyWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PortalClientReply";
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        // Until this line has run, Proc sees a null pointer and passes everything on. The object
        // must therefore be ready before a request is given the window handle.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    // The window goes first so that no further reply can arrive. The buffer is then freed here
    // unless Take has already handed it over.
    ~ReplyWindow()
    {
        DestroyWindow(m_hWnd);
        delete[] buffer;
    }
    HWND Hwnd() const { return m_hWnd; }
    bool Wait(DWORD ms)
    {
        // Returns at once if the reply is already there. Otherwise it keeps delivering messages,
        // without which the posted completion would never reach Proc.
        return PumpUntil([&] { return arrived; }, ms);
    }
    // Hands the reply over (the reader frees it).
    char* Take()
    {
        // Clearing the member passes the ownership on, so the destructor does not free the buffer
        // a second time. Another call gives null.
        char* p = buffer;
        buffer = nullptr;
        return p;
    }

    bool arrived = false;
    WPARAM bytes = 0;
    LPARAM error = 0;
    char* buffer = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        ReplyWindow* self = reinterpret_cast<ReplyWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self && msg == WM_HTTP_COMPLETE) {
            self->arrived = true;
            self->bytes = wp;
            // The byte count decides what lParam means: a buffer to free when it is not zero, an
            // error code when it is.
            if (wp) {
                self->buffer = reinterpret_cast<char*>(lp);
            } else {
                self->error = lp;
            }
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    }
    HWND m_hWnd;
};

}  // namespace

TEST(PortalClientUsageDate, IsTheUtcMonth)
{
    // SYSTEMTIME holds the weekday between the month and the day, which is the 0 in each row
    // below.
    struct Case {
        SYSTEMTIME utc;
        const char* expected;
    };
    // The second case is 05:00 on 1 July at UTC+9: still June in UTC.
    const Case cases[] = {
        {{2007, 7, 0, 1, 12, 0, 0, 0}, "200707"},
        {{2007, 6, 0, 30, 20, 0, 0, 0}, "200706"},
        {{2010, 12, 0, 31, 23, 59, 59, 0}, "201012"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.expected, CPortalClient::UsageDate(c.utc));
}

TEST(PortalClientReplies, LoginReplySucceedsOnlyWithCode100)
{
    struct Case {
        std::string text;
        BOOL success;
        const char* id;
        const char* successText;
    };
    // A refused login still fills in the id and the text, so the portal's reason can be shown to
    // the user. Text that is no reply at all leaves both outputs alone.
    const Case cases[] = {
        {Reply("PULL_RES_LOGIN", 100, "성공", "navrel-user", "<BpadBody></BpadBody>"), TRUE, "navrel-user", "성공"},
        {Reply("PULL_RES_LOGIN", 101, "아이디 또는 비밀번호가 틀립니다.", "navrel-user", "<BpadBody></BpadBody>"),
         FALSE, "navrel-user", "아이디 또는 비밀번호가 틀립니다."},
        {"<html>not a reply</html>", FALSE, "untouched", "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString id = "untouched", text = "untouched";
        CPortalClient client;
        EXPECT_EQ(c.success, client.ReadLoginReply(NewBuffer(c.text), (int)c.text.size(), id, text));
        EXPECT_STREQ(c.id, id);
        EXPECT_STREQ(c.successText, text);
    }
    // No buffer: nothing read, nothing freed, outputs as they were.
    CString id = "untouched", text = "untouched";
    CPortalClient client;
    EXPECT_FALSE(client.ReadLoginReply(nullptr, 10, id, text));
    // Freeing an array on the stack would break the heap, so this call also shows that a size of
    // zero makes the reader leave the buffer alone.
    char stackBuffer[] = "x";
    EXPECT_FALSE(client.ReadLoginReply(stackBuffer, 0, id, text));
    EXPECT_STREQ("untouched", id);
}

TEST(PortalClientReplies, UsageReplyGivesThePlanAndTheSumOfTheCharges)
{
    // The success code here is 101, and the reply is still read, unlike a login reply. The charge
    // is the sum of the three Rate elements, 100 + 20 + 3 = 123. The two Used elements hold 1
    // each, so adding them by mistake would show in the sum.
    std::string usage =
        Reply("PULL_RES_XCM", 101, "", "u",
              "<BpadBody><Pack id=\"00000\"><Channel code=\"00\"><Iod id=\"00000\" code=\"00000\"><Content>"
              "<UsageDate>200707</UsageDate><ProdCd>NV01</ProdCd><ProdName>"
              "<![CDATA[나브렐 요금제]]></ProdName><BasicPacketVol>1024</BasicPacketVol>"
              "<BasicPacketRate>100</BasicPacketRate><PacketTotalVol>512</PacketTotalVol>"
              "<PacketTotalUsed>1</PacketTotalUsed><PacketTotalRate>20</PacketTotalRate>"
              "<ContTotalUsed>1</ContTotalUsed><ContTotalRate>3</ContTotalRate>"
              "</Content></Iod></Channel></Pack></BpadBody>");
    // Starting from 7 instead of 0 tells an output that was left alone from one that was set to
    // zero.
    DWORD basic = 7, total = 7, charge = 7;
    CString name = "-", code = "-";
    EXPECT_TRUE(CPortalClient::ReadUsageReply(NewBuffer(usage), (int)usage.size(), basic, total, charge, name, code));
    EXPECT_EQ(1024u, basic);
    EXPECT_EQ(512u, total);
    EXPECT_EQ(123u, charge);
    EXPECT_STREQ("나브렐 요금제", name);
    EXPECT_STREQ("NV01", code);

    // Another reply or nothing readable: TRUE, outputs unchanged.
    for (const std::string& other :
         {Reply("PULL_RES_LOGIN", 100, "", "u", "<BpadBody></BpadBody>"), std::string("garbage")}) {
        basic = total = charge = 7;
        // The message type decides whether the body is read at all. The result TRUE therefore does
        // not prove that usage was found, and a caller has to set its own starting values.
        EXPECT_TRUE(
            CPortalClient::ReadUsageReply(NewBuffer(other), (int)other.size(), basic, total, charge, name, code));
        EXPECT_EQ(7u, basic);
        EXPECT_EQ(7u, charge);
    }
    // Only the missing buffer gives FALSE.
    EXPECT_FALSE(CPortalClient::ReadUsageReply(nullptr, 5, basic, total, charge, name, code));
}

class PortalClientExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings object keeps what it has read. Dropping it makes the next use read the
        // address written on the next line.
        CLauncherSettings::DeleteInstance();
        ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "127.0.0.1", REG_MULTI_SZ));
        dir = testsupport::ScratchDir("portal-client");
        ASSERT_TRUE(portal.Start(dir));
    }
    void TearDown() override
    {
        portal.Stop();
        CLauncherSettings::DeleteInstance();
        ClearPortalLogin();
    }

    // As a member it exists from before SetUp until after TearDown, so it covers the address for
    // the whole test. TearDown has dropped the settings object by the time it goes.
    ScopedRegistryTree tree{HKEY_LOCAL_MACHINE, kManagerKey};
    std::string dir;
    Portal portal;
};

TEST_F(PortalClientExchange, EachRequestCarriesItsHeaderAndBody)
{
    // RequestXcmUsage has no id parameter. The id expected in the usage row is the one recorded
    // here.
    RecordPortalLogin("navrel-user");
    struct Case {
        const char* what;
        std::function<BOOL(CPortalClient&, HWND)> send;
        const char* id;
        const char* msgType;
        const char* bodyElement;
        std::string bodyValue;
        // The element that must not appear in the body. A login carries either a password or a
        // cookie, and a usage request carries no password.
        const char* absent;
    };
    SYSTEMTIME now;
    GetSystemTime(&now);
    // The password holds a < on purpose: it has to arrive as &lt; or the request would no longer
    // be valid XML. The cookie's + and / must arrive unchanged.
    const Case cases[] = {
        {"login", [](CPortalClient& c, HWND h) { return c.RequestLogin(h, "navrel-user", "pa<ss"); }, "navrel-user",
         "PULL_REQ_LOGIN", "Password", "pa&lt;ss", "EncryptedCookie"},
        {"cookie login",
         [](CPortalClient& c, HWND h) { return c.RequestCookieLogin(h, PORTAL_COOKIE_ACCOUNT, "", "M+stand/in="); },
         "qelvorn", "PULL_REQ_LOGIN", "EncryptedCookie", "M+stand/in=", "Password"},
        {"usage", [](CPortalClient& c, HWND h) { return c.RequestXcmUsage(h); }, "navrel-user", "PULL_REQ_XCM",
         "UsageDate", (const char*)CPortalClient::UsageDate(now), "Password"},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyWindow reply;
        CPortalClient client;
        ASSERT_TRUE(c.send(client, reply.Hwnd()));
        ASSERT_TRUE(reply.Wait(15000));
        EXPECT_GT(reply.bytes, 0u);
        std::vector<std::string> bodies = portal.Bodies();
        // The portal keeps every body it was sent, so the count must grow by exactly one for each
        // request, and the newest body is the one at the old count.
        ASSERT_EQ(seen + 1, bodies.size());
        const std::string& body = bodies[seen++];
        EXPECT_EQ(c.msgType, ElementText(body, "MsgType"));
        EXPECT_EQ(c.id, ElementText(body, "Id"));
        EXPECT_EQ("PCGlidebar", ElementText(body, "AppId"));
        EXPECT_EQ("0000", ElementText(body, "WidgetId"));
        EXPECT_EQ("02", ElementText(body, "ConnectionType"));
        EXPECT_EQ(c.bodyValue, ElementText(body, c.bodyElement));
        // The search text has no closing bracket, so the element is also found if it carries
        // attributes.
        EXPECT_EQ(std::string::npos, body.find(std::string("<") + c.absent));
        // The reader has to fit the request. Either way it takes the buffer from Take and frees
        // it.
        if (std::string(c.msgType) == "PULL_REQ_LOGIN") {
            CString id, text;
            EXPECT_TRUE(client.ReadLoginReply(reply.Take(), (int)reply.bytes, id, text));
            EXPECT_STREQ(c.id, id);
        } else {
            DWORD basic = 0, total = 0, charge = 0;
            CString name, code;
            EXPECT_TRUE(
                CPortalClient::ReadUsageReply(reply.Take(), (int)reply.bytes, basic, total, charge, name, code));
            EXPECT_EQ(512000u, basic);
        }
    }
}

// Without a server address nothing is sent, and every request says so.
TEST_F(PortalClientExchange, WithoutAServerEveryRequestIsRefused)
{
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "", REG_MULTI_SZ));
    // SetUp may have left settings with the loopback address in memory. Without this line the
    // empty value in the registry would not be seen.
    CLauncherSettings::DeleteInstance();
    ReplyWindow reply;
    CPortalClient client;
    EXPECT_FALSE(client.RequestLogin(reply.Hwnd(), "navrel-user", "secret"));
    EXPECT_FALSE(client.RequestCookieLogin(reply.Hwnd(), PORTAL_COOKIE_ACCOUNT, "", "M+stand/in="));
    EXPECT_FALSE(client.RequestXcmUsage(reply.Hwnd()));
    // Waits a second and a half for a reply that must not come. A refused request reports through
    // its return value only and posts no completion.
    EXPECT_FALSE(reply.Wait(1500));
    EXPECT_TRUE(portal.Bodies().empty());
}
