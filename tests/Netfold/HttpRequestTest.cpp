// The HTTP request client against the stand-in portal over real loopback
// HTTP: both forms of the exchange, the failure codes, hostile replies, and
// the request object's own copying and header handling.
#include <winsock2.h>

#include "HttpRequest.h"
#include "PortalControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <oleauto.h>
#include <msxml2.h>
#include <wininet.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

using testsupport::PeerProcess;
using testsupport::RecordingWindow;

namespace {

// The tests set the portal's next answers through PortalControl, run the exchange through RunSync
// or RunAsync, and compare the result with what the client should report. The portal also writes
// each request to a record directory, which RecordedOn and LastRecorded read back to show which
// port was used and what was sent. That directory and the portal process are static state of
// PortalEnvironment, shared by the whole run. An asynchronous result arrives as a window message,
// so those tests need a RecordingWindow and must pump messages. The last group of tests exercises
// the object's fields and copying without any exchange.
const char kObjName[] = "/widget/xmlhandler/PullMainFlow-Start";
const char kServer[] = "127.0.0.1";
// Must match the header text a new CHttpRequest starts with; the field layout test compares the
// two, and the refusal test uses it as a valid header.
const char kDefaultHeader[] = "Content-Type:text/xml\r\nUser-Agent:BRIM-WIDGET\r\n\r\n";

// Joins the pieces without escaping, so the caller passes a body that is already XML. The
// transaction number 41 and the id "tester" are looked for again in the portal's replies.
std::string RequestText(const char* msgType, const char* body)
{
    return std::string(
               "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><Brimpad><Header>"
               "<TransactionID Version=\"1.0\">41</TransactionID><MsgType>") +
           msgType +
           "</MsgType></Header><Body><BpadHeader><Id>tester</Id><Ip>127.0.0.1</Ip>"
           "<TerminalType>02</TerminalType><ConnectionType>02</ConnectionType>"
           "<Version>1.0</Version><MacAddress>00-11-22-33-44-55</MacAddress>"
           "<AppId>PCGlidebar</AppId><WidgetId>0000</WidgetId></BpadHeader>" +
           body + "</Body></Brimpad>";
}

// Built once on first use and returned by reference, so its data stays valid for the whole run.
// The password holds Korean text and an escaped ampersand, which makes the comparison of the
// recorded body cover more than plain ASCII.
const std::string& LoginText()
{
    static const std::string text =
        RequestText("PULL_REQ_LOGIN", "<BpadBody><Password>비밀 &amp; 번호</Password></BpadBody>");
    return text;
}

// The stand-in portal, on the asynchronous exchange's port and on 8080, for
// the whole program; each test chooses its answers through /control.
class PortalEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Set before Start, because the portal receives the directory on its command line.
        s_recordDir = testsupport::ScratchDir("http-portal");
        s_portal = new PeerProcess;
        ASSERT_TRUE(s_portal->Start("NavrelPortal.exe", "--port 80 --port 8080 --record \"" + s_recordDir + "\""));
        ASSERT_TRUE(testsupport::PumpUntil([] { return FindPortalWindow() != NULL; }, 15000))
            << "the portal did not come up (is port 80 free?)";
    }
    void TearDown() override
    {
        delete s_portal;
        s_portal = nullptr;
    }

    // Walks the top-level windows of that class, passing the last one found as the starting point
    // of the next search. The process id is compared so that a portal left over from another run
    // is not taken for this one.
    static HWND FindPortalWindow()
    {
        HWND hWnd = NULL;
        while ((hWnd = FindWindowExA(NULL, hWnd, "NavrelPortal", NULL)) != NULL) {
            DWORD pid = 0;
            GetWindowThreadProcessId(hWnd, &pid);
            if (s_portal && pid == s_portal->Pid()) return hWnd;
        }
        return NULL;
    }

    // Static because googletest owns the environment object, while the free functions below need
    // the directory without having a pointer to it.
    static PeerProcess* s_portal;
    static std::string s_recordDir;
};
PeerProcess* PortalEnvironment::s_portal = nullptr;
std::string PortalEnvironment::s_recordDir;
// The initialiser runs before the tests start, which is when googletest requires environments to
// be registered; it also takes ownership of the object.
testing::Environment* const g_portalEnv = testing::AddGlobalTestEnvironment(new PortalEnvironment);

// Number of requests the portal recorded on that port so far.
int RecordedOn(int port)
{
    // The dash keeps the ports apart: for port 80 the pattern ends in "-80.head", which a name
    // ending in "-8080.head" does not match.
    std::string pattern = PortalEnvironment::s_recordDir + "\\*-" + std::to_string(port) + ".head";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    // No match is also reported as an invalid handle, so a port without requests counts as 0.
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do {
        ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

using testsupport::ReadFileText;

// The newest recorded request: its head and body.
void LastRecorded(std::string* head, std::string* body)
{
    // Newest means the greatest file name in string order, so this relies on the portal giving
    // names that sort in the order of arrival.
    std::string newest;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((PortalEnvironment::s_recordDir + "\\*.head").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (newest < fd.cFileName) newest = fd.cFileName;
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    // Drops the 5 characters of ".head", which leaves the base name shared by the head and body
    // files.
    std::string base = PortalEnvironment::s_recordDir + "\\" + newest.substr(0, newest.size() - 5);
    *head = ReadFileText(base + ".head");
    *body = ReadFileText(base + ".body");
}

// Owns the reply through the unique_ptr, so it can be moved but not copied. A null buffer means
// failure with the reason in error; an empty reply still has a buffer, with size 0.
struct SyncResult {
    std::unique_ptr<BYTE[]> buffer;
    DWORD size = 0;
    DWORD error = 0;
};

// Works on the caller's object, so a test can set fields the other overload leaves alone, such as
// the time-out, or send several times from one object.
SyncResult RunSync(CHttpRequest& req)
{
    SyncResult r;
    r.buffer.reset(req.Request(r.size, r.error, 0));
    return r;
}

// Uses a new request object for each exchange, so nothing carries over from one table row to the
// next.
SyncResult RunSync(int port, const std::string& body = LoginText())
{
    CHttpRequest req;
    req.m_strServer = kServer;
    req.m_strObjName = kObjName;
    req.m_nPort = port;
    req.SetData(body.data(), (unsigned long)body.size());
    return RunSync(req);
}

// started tells whether Request accepted the exchange and arrived whether a completion came in
// time; the remaining fields mean nothing until both are true.
struct AsyncResult {
    bool started = false;
    bool arrived = false;
    size_t completions = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::unique_ptr<BYTE[]> buffer;  // owned once it arrived with a success
};

// Starts the asynchronous exchange on a request object that is destroyed at
// once, as the system's users do, and waits for the one completion.
AsyncResult RunAsync(RecordingWindow& wnd, int port = 80, const std::string& body = LoginText(),
                     const char* server = kServer)
{
    AsyncResult r;
    {
        CHttpRequest req;
        req.m_strServer = server;
        req.m_strObjName = kObjName;
        req.m_hWnd = wnd.Hwnd();
        req.m_nPort = port;
        req.SetData(body.data(), (unsigned long)body.size());
        // Request returns 1 once the exchange is under way; the outcome itself comes only with the
        // message.
        r.started = req.Request(0) == 1;
    }
    if (!r.started) return r;
    r.arrived = wnd.WaitFor(WM_HTTP_COMPLETE, 20000);
    // Keeps pumping for a moment after the first completion, so that a wrongly posted second one
    // would be counted too.
    testsupport::PumpFor(100);
    r.completions = wnd.Count(WM_HTTP_COMPLETE);
    for (const auto& rec : wnd.Records()) {
        // Progress messages may be recorded ahead of the completion, so they are skipped; the loop
        // stops at the first completion.
        if (rec.msg != WM_HTTP_COMPLETE) continue;
        r.wParam = rec.wParam;
        r.lParam = rec.lParam;
        // Only a nonzero wParam makes lParam a buffer address. On failure lParam is an error code,
        // and handing that to the unique_ptr would delete a bogus pointer.
        if (rec.wParam != 0) r.buffer.reset(reinterpret_cast<BYTE*>(rec.lParam));
        break;
    }
    // Empties the window so the next exchange on it counts its own completions only; every value
    // needed was copied into r before this.
    wnd.Clear();
    return r;
}

// The portal keeps its mode between requests, so it is reset on both sides of each test: a test
// that stops halfway cannot leave its mode to the next one.
class HttpExchangeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::PortalControl("")); }
    void TearDown() override { testsupport::PortalControl(""); }
};

// ---------------------------------------------------------------------------
// The failure table, both forms; the synchronous one on ports 80 and 8080.

struct TableCase {
    const char* name;
    const char* mode;
    bool syncBuffer;   // the synchronous form returns a buffer
    DWORD syncSize;    // 0 with a buffer: any size above 0 unless empty is meant
    DWORD error;       // synchronous error, and the asynchronous lParam on failure
    bool asyncOk;      // the asynchronous form posts a success
    DWORD asyncError;  // lParam of an asynchronous failure
};

// The last two rows show that a short reply is not an error: 1500 bytes of an announced 3000 count
// as success with size 1500. With no byte at all the forms differ. The synchronous one returns an
// empty buffer and error 0, but the asynchronous one cannot post size 0 as a success, since wParam
// 0 means failure, and so posts HTTP_ERR_ZERO_LENGTH.
const TableCase kTable[] = {
    {"normal reply", "", true, 0, 0, true, 0},
    {"status 404", "status=404", false, 0, 404, false, 404},
    {"status 500", "status=500", false, 0, 500, false, 500},
    {"status 300", "status=300", false, 0, 300, false, 300},
    {"only Bpad-Content-Length", "length=bpad&size=2000", true, 2000, 0, true, 0},
    {"no length header", "length=none", false, 0, HTTP_ERR_NO_LENGTH, false, HTTP_ERR_NO_LENGTH},
    {"Content-Length 0", "length=zero", false, 0, HTTP_ERR_ZERO_LENGTH, false, HTTP_ERR_ZERO_LENGTH},
    {"Bpad-Content-Length 0", "length=bpad&lengthtext=0", false, 0, HTTP_ERR_ZERO_LENGTH, false, HTTP_ERR_ZERO_LENGTH},
    {"cut short 1500 of 3000", "size=3000&cut=1500", true, 1500, 0, true, 0},
    {"not one byte arrives", "size=100&cut=0", true, 0, 0, false, HTTP_ERR_ZERO_LENGTH},
};

TEST_F(HttpExchangeTest, FailureTableSynchronousOnBothPorts)
{
    for (int port : {80, 8080}) {
        for (const TableCase& c : kTable) {
            SCOPED_TRACE(std::string(c.name) + " on port " + std::to_string(port));
            ASSERT_TRUE(testsupport::PortalControl(c.mode));
            // The count is taken just before the exchange, so the check below sees one new request
            // on this port whatever earlier rows recorded.
            int before = RecordedOn(port);
            SyncResult r = RunSync(port);
            EXPECT_EQ(before + 1, RecordedOn(port)) << "the request went to another port";
            EXPECT_EQ(c.error, r.error);
            // An assertion rather than an expectation, because the lines below read the buffer.
            ASSERT_EQ(c.syncBuffer, r.buffer != nullptr);
            if (!r.buffer) {
                EXPECT_EQ(0u, r.size);
                continue;
            }
            // A syncSize of 0 next to a buffer gives no exact size to compare; for the normal
            // reply it is enough that something arrived.
            if (c.syncSize) {
                EXPECT_EQ(c.syncSize, r.size);
            } else if (std::strcmp(c.name, "normal reply") == 0) {
                EXPECT_GT(r.size, 0u);
            }
            EXPECT_EQ(0, r.buffer[r.size]) << "the reply is not NUL-terminated";
            // Equal lengths also show that no NUL lies inside the reply, so its users may treat it
            // as a C string.
            EXPECT_EQ(r.size, std::strlen(reinterpret_cast<char*>(r.buffer.get())));
        }
    }
}

TEST_F(HttpExchangeTest, FailureTableAsynchronousAlwaysOnPort80)
{
    RecordingWindow wnd;
    for (const TableCase& c : kTable) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::PortalControl(c.mode));
        int before80 = RecordedOn(80), before8080 = RecordedOn(8080);
        // Asks for port 8080 on purpose; the two counts below then show that the request still
        // went to port 80.
        AsyncResult r = RunAsync(wnd, 8080);
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.arrived);
        EXPECT_EQ(1u, r.completions) << "exactly one completion per request";
        EXPECT_EQ(before80 + 1, RecordedOn(80));
        EXPECT_EQ(before8080, RecordedOn(8080)) << "m_nPort must not steer the asynchronous form";
        if (c.asyncOk) {
            // Checked before the buffer, because RunAsync takes ownership of one only when wParam
            // is nonzero.
            ASSERT_NE(0u, r.wParam);
            ASSERT_TRUE(r.buffer);
            if (c.syncSize) {
                EXPECT_EQ(c.syncSize, r.wParam);
            }
            EXPECT_EQ(0, r.buffer[r.wParam]);
        } else {
            EXPECT_EQ(0u, r.wParam);
            EXPECT_EQ(c.asyncError, (DWORD)r.lParam);
        }
    }
}

// A 3xx reply is an error and never sends the request on to the server that
// the Location header names (here the portal's other port).
TEST_F(HttpExchangeTest, RedirectIsAnErrorAndIsNotFollowed)
{
    RecordingWindow wnd;
    for (int status : {301, 302, 303, 307}) {
        SCOPED_TRACE(status);
        // The address is percent-encoded so that its colons and slashes pass through the control
        // string. It names port 8080 while both exchanges use port 80, so a followed redirect
        // would show up as a new record on 8080.
        ASSERT_TRUE(testsupport::PortalControl("status=" + std::to_string(status) +
                                               "&location=http%3A%2F%2F127.0.0.1%3A8080%2Fwidget%2Fxmlhandler%2F"
                                               "PullMainFlow-Start"));
        int before8080 = RecordedOn(8080);
        SyncResult s = RunSync(80);
        EXPECT_EQ(nullptr, s.buffer);
        EXPECT_EQ((DWORD)status, s.error);
        AsyncResult a = RunAsync(wnd);
        ASSERT_TRUE(a.arrived);
        EXPECT_EQ(0u, a.wParam);
        // The HTTP status itself serves as the error code, in lParam here and in the error
        // argument of the synchronous form.
        EXPECT_EQ((LPARAM)status, a.lParam);
        EXPECT_EQ(before8080, RecordedOn(8080)) << "the redirect was followed";
    }
}

// Opening, connecting or sending fails: the platform's error code, taken
// right after the failing call.
TEST_F(HttpExchangeTest, TransportFailuresCarryTheInternetErrorCode)
{
    // Nothing listens there (the portal binds 127.0.0.1 only).
    SyncResult refused = RunSync(8089);
    EXPECT_EQ(nullptr, refused.buffer);
    EXPECT_EQ((DWORD)ERROR_INTERNET_CANNOT_CONNECT, refused.error);

    RecordingWindow wnd;
    // The port is fixed at 80 for this form, so a refused connection is provoked through another
    // loopback address on which the portal does not listen.
    AsyncResult asyncRefused = RunAsync(wnd, 80, LoginText(), "127.0.0.2");
    ASSERT_TRUE(asyncRefused.arrived);
    EXPECT_EQ(0u, asyncRefused.wParam);
    EXPECT_EQ((LPARAM)ERROR_INTERNET_CANNOT_CONNECT, asyncRefused.lParam);

    // The server takes the request and closes without a word: an error, the
    // same in both forms (the platform reports it from sending or as a reply
    // without a length, depending on its version).
    ASSERT_TRUE(testsupport::PortalControl("drop=1"));
    SyncResult dropped = RunSync(8080);
    EXPECT_EQ(nullptr, dropped.buffer);
    // Accepts the client's own "no length" code or any code in WinInet's range, since either one
    // is a proper report of the closed connection.
    EXPECT_TRUE(dropped.error == HTTP_ERR_NO_LENGTH ||
                (dropped.error >= (DWORD)INTERNET_ERROR_BASE && dropped.error <= (DWORD)INTERNET_ERROR_LAST))
        << dropped.error;
    AsyncResult asyncDropped = RunAsync(wnd);
    ASSERT_TRUE(asyncDropped.arrived);
    EXPECT_EQ(0u, asyncDropped.wParam);
    // Whichever code the platform led to, the two forms must agree on it.
    EXPECT_EQ(dropped.error, (DWORD)asyncDropped.lParam);
}

TEST_F(HttpExchangeTest, TimeoutEndsAnExchangeWhoseReplyIsLate)
{
    ASSERT_TRUE(testsupport::PortalControl("delay=4000"));
    CHttpRequest req;
    req.m_strServer = kServer;
    req.m_strObjName = kObjName;
    req.m_nPort = 8080;
    // One second against a reply held back for four: the exchange has to end well before the
    // answer is due.
    req.m_nTimeout = 1000;
    req.SetData(LoginText().data(), (unsigned long)LoginText().size());
    SyncResult r = RunSync(req);
    EXPECT_EQ(nullptr, r.buffer) << "the late reply was waited for";
    // The platform names a receive time-out either way.
    EXPECT_TRUE(r.error == (DWORD)ERROR_INTERNET_TIMEOUT || r.error == (DWORD)ERROR_INTERNET_CONNECTION_ABORTED)
        << r.error;
}

// ---------------------------------------------------------------------------
// Malformed and hostile replies: each ends cleanly, with no allocation beyond
// what the announced length allows and no write past the buffer (the test
// guard fails a test during which an access violation was raised).

struct HostileCase {
    const char* name;
    const char* mode;
    DWORD error;  // 0: a success is expected, with the size below
    DWORD size;
};

// The first four lengths lie far above the default cap of 16 MiB and are refused as too large. For
// 0xFFFFFFFF the extra byte for the terminator would also wrap a 32-bit size to 0. Negative
// lengths count as missing, text without digits as 0, and "12abc" as 12. In the last two rows the
// smaller of announced length and body wins: 10 of 3000 bytes, then 300 where 5000 were announced.
const HostileCase kHostile[] = {
    {"Bpad length 0xFFFFFFFF", "length=bpad&lengthtext=4294967295", ERROR_NOT_ENOUGH_MEMORY, 0},
    {"Bpad length 0xFFFFFFFE", "length=bpad&lengthtext=4294967294", ERROR_NOT_ENOUGH_MEMORY, 0},
    {"Bpad length 2^31-1", "length=bpad&lengthtext=2147483647", ERROR_NOT_ENOUGH_MEMORY, 0},
    {"Bpad length beyond 32 bits", "length=bpad&lengthtext=99999999999", ERROR_NOT_ENOUGH_MEMORY, 0},
    {"negative Bpad length", "length=bpad&lengthtext=-1", HTTP_ERR_NO_LENGTH, 0},
    {"negative Bpad length, large", "length=bpad&lengthtext=-2147483648", HTTP_ERR_NO_LENGTH, 0},
    {"Bpad length not a number", "length=bpad&lengthtext=abc", HTTP_ERR_ZERO_LENGTH, 0},
    {"Bpad length longer than the query buffer",
     "length=bpad&lengthtext="
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000012",
     HTTP_ERR_NO_LENGTH, 0},
    {"Bpad length with trailing text", "length=bpad&lengthtext=12abc&size=100", 0, 12},
    {"Content-Length below the body", "lengthtext=10&size=3000", 0, 10},
    {"Bpad length above the body", "length=bpad&lengthtext=5000&size=300", 0, 300},
};

TEST_F(HttpExchangeTest, HostileLengthsFailCleanlyInBothForms)
{
    RecordingWindow wnd;
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::PortalControl(c.mode));
        // The two forms run one after the other under the same portal mode, so any difference
        // between them comes from the client.
        SyncResult s = RunSync(8080);
        EXPECT_EQ(c.error, s.error);
        AsyncResult a = RunAsync(wnd);
        ASSERT_TRUE(a.arrived);
        EXPECT_EQ(1u, a.completions);
        if (c.error) {
            EXPECT_EQ(nullptr, s.buffer);
            EXPECT_EQ(0u, a.wParam);
            EXPECT_EQ(c.error, (DWORD)a.lParam);
        } else {
            // Must hold before the terminator is read at index size, the byte after the reply.
            ASSERT_TRUE(s.buffer);
            EXPECT_EQ(c.size, s.size);
            EXPECT_EQ(0, s.buffer[s.size]);
            EXPECT_EQ(c.size, a.wParam);
            ASSERT_TRUE(a.buffer);
            EXPECT_EQ(0, a.buffer[a.wParam]);
        }
    }
}

// Where the server's Content-Length itself is absurd, the platform may
// refuse the reply before the client sees a length; either way the exchange
// must fail without a buffer.
TEST_F(HttpExchangeTest, AbsurdContentLengthFails)
{
    for (const char* text : {"4294967295", "-5", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(testsupport::PortalControl(std::string("lengthtext=") + text));
        SyncResult s = RunSync(8080);
        EXPECT_EQ(nullptr, s.buffer);
        // Only a nonzero error is required, because the code depends on whether the platform or
        // the client rejects the length.
        EXPECT_NE(0u, s.error);
    }
}

// ---------------------------------------------------------------------------
// What travels: the request as the portal received it, and the canned
// replies the other parts of the suite rely on.

TEST_F(HttpExchangeTest, RequestArrivesAsSent)
{
    CHttpRequest req;
    req.m_strServer = kServer;
    req.m_strObjName = kObjName;
    // 0x10000 + 8080 is 73616; cut to 16 bits it is 8080 again, so the request must still be
    // recorded on that port.
    req.m_nPort = 0x10000 + 8080;  // only the low 16 bits count
    // The default header ends in a blank line. AddHeader has to remove it first, or this field
    // would land after the end of the head.
    req.AddHeader("X-Probe: 7");
    int before = RecordedOn(8080);
    req.SetData(LoginText().data(), (unsigned long)LoginText().size());
    SyncResult r = RunSync(req);
    ASSERT_TRUE(r.buffer);
    EXPECT_EQ(before + 1, RecordedOn(8080));
    std::string head, body;
    LastRecorded(&head, &body);
    // A position of 0 means that the recorded head starts with this request line.
    EXPECT_EQ(0u, head.find(std::string("POST ") + kObjName + " HTTP/1.1\r\n")) << head;
    // The header text is set without a space after the colon, but is expected in the record with
    // one.
    EXPECT_NE(std::string::npos, head.find("Content-Type: text/xml")) << head;
    EXPECT_NE(std::string::npos, head.find("User-Agent: BRIM-WIDGET")) << head;
    EXPECT_NE(std::string::npos, head.find("\r\nX-Probe: 7\r\n")) << head;
    // Compares the whole body, so a lost byte, an added terminator or a changed character set
    // would show.
    EXPECT_EQ(LoginText(), body);
}

// Loads the document part of a reply (between its blank lines, without the
// encoding pseudo-attribute, which the platform's parser refuses here).
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// Takes the text by value because it cuts the copy down before parsing. A reply without the
// leading blank line or without the closing tag is rejected before the parser is created.
bool IsWellFormed(std::string doc)
{
    size_t start = doc.find("\r\n\r\n");
    size_t end = doc.find("</Brimpad>");
    if (start != 0 || end == std::string::npos) return false;
    // Skips the 4 characters of the leading blank line and keeps the 10 of "</Brimpad>": with end
    // at 100 the length is 106, covering positions 4 to 109.
    doc = doc.substr(4, end + 10 - 4);
    size_t enc = doc.find(" encoding=\"EUC-KR\"");
    // 18 is the length of the attribute text including its leading space, so the declaration stays
    // valid XML once it is gone.
    if (enc != std::string::npos) doc.erase(enc, 18);
    CoInitialize(NULL);
    bool ok = false;
    CLSID clsid;
    IXMLDOMDocument* pDoc = NULL;
    if (SUCCEEDED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, kIidDomDocument, (void**)&pDoc))) {
        // Makes loadXML finish before it returns, so its result can be checked at once.
        pDoc->put_async(VARIANT_FALSE);
        // With a length of -1 the first call returns the number of wide characters needed,
        // terminator included; the second call fills the buffer.
        int n = MultiByteToWideChar(CP_ACP, 0, doc.c_str(), -1, NULL, 0);
        BSTR text = SysAllocStringLen(NULL, n);
        MultiByteToWideChar(CP_ACP, 0, doc.c_str(), -1, text, n);
        VARIANT_BOOL loaded = VARIANT_FALSE;
        // Both checks are needed: loadXML reports malformed text with S_FALSE, which SUCCEEDED
        // accepts, and only the loaded flag then tells the difference.
        ok = SUCCEEDED(pDoc->loadXML(text, &loaded)) && loaded == VARIANT_TRUE;
        SysFreeString(text);
        // The document is released before CoUninitialize, since COM objects must not be used after
        // it.
        pDoc->Release();
    }
    CoUninitialize();
    return ok;
}

TEST_F(HttpExchangeTest, PortalAnswersEveryRequestTypeWithItsReply)
{
    struct Row {
        const char* request;
        const char* body;
        const char* reply;
        const char* probe;  // a piece of the reply's content
    };
    // Several probes repeat a value from the request, such as the usage date or the pack id, so
    // they show that the portal read the body and not just the message type.
    const Row rows[] = {
        {"PULL_REQ_LOGIN", "<BpadBody><Password>pw</Password></BpadBody>", "PULL_RES_LOGIN",
         "<SuccessCode>100</SuccessCode>"},
        {"PULL_REQ_XCM", "<BpadBody><UsageDate>200611</UsageDate></BpadBody>", "PULL_RES_XCM",
         "<UsageDate>200611</UsageDate>"},
        {"PULL_REQ_WEATHER",
         "<BpadBody><Pack id=\"00000\"><Channel code=\"00\"><Iod id=\"00000\" code=\"00000\">"
         "<Content><RegionCode>ALL</RegionCode><Date count=\"4\">2006112300</Date></Content>"
         "</Iod></Channel></Pack></BpadBody>",
         "PULL_RES_WEATHER", "<desc><![CDATA[서울]]></desc>"},
        {"PULL_REQ_NEW_LIST_IOD", "<BpadBody><Pack id=\"70000\"><Channel code=\"00\"/></Pack></BpadBody>",
         "PULL_RES_NEW_LIST_IOD", "<Pack id=\"70000\"><Channel code=\"00\"><Iod id=\"70001\""},
        {"PULL_REQ_NEW_LIST_CONTENT",
         "<BpadBody><Pack id=\"70000\"><Channel code=\"00\"><Iod id=\"70001\" code=\"\" "
         "contentCnt=\"15\" pageNo=\"1\" targetDate=\"20061123\"/></Channel></Pack></BpadBody>",
         "PULL_RES_NEW_LIST_CONTENT", "totalCnt=\"3\"><Content id=\"0000000101\">"},
        {"PULL_REQ_NEW_DETAIL_CONTENT",
         "<BpadBody><Pack id=\"70000\"><Channel code=\"00\"><Iod id=\"70001\" code=\"\">"
         "<Content id=\"0000000102\"/></Iod></Channel></Pack></BpadBody>",
         "PULL_RES_NEW_DETAIL_CONTENT", "<Content id=\"0000000102\" prev=\"0000000101\" next=\"0000000103\">"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        SyncResult r = RunSync(8080, RequestText(row.request, row.body));
        ASSERT_TRUE(r.buffer);
        // Built from pointer and size, so the checks below cover exactly the bytes reported and do
        // not stop at a NUL.
        std::string reply(reinterpret_cast<char*>(r.buffer.get()), r.size);
        EXPECT_EQ(0u, reply.find("\r\n\r\n<?xml version=\"1.0\" encoding=\"EUC-KR\"?>")) << reply;
        // 14 is the 10 characters of the closing tag plus two line ends, so the reply must finish
        // right there.
        EXPECT_EQ(reply.size() - 14, reply.rfind("</Brimpad>\r\n\r\n"));
        EXPECT_NE(std::string::npos, reply.find(std::string("<MsgType>") + row.reply + "</MsgType>"));
        EXPECT_NE(std::string::npos, reply.find("<TransactionID Version=\"1.0\">41</TransactionID>"));
        EXPECT_NE(std::string::npos, reply.find("<Id>tester</Id>"));
        EXPECT_NE(std::string::npos, reply.find(row.probe)) << reply;
        EXPECT_TRUE(IsWellFormed(reply));
    }
    ASSERT_TRUE(testsupport::PortalControl("code=201&text=%EC%8B%A4%ED%8C%A8"));
    SyncResult failed = RunSync(8080);
    // A SuccessCode of 201 is a matter of the document's content. For the client the exchange
    // succeeded, so it still returns a buffer.
    ASSERT_TRUE(failed.buffer);
    EXPECT_NE(nullptr, std::strstr(reinterpret_cast<char*>(failed.buffer.get()), "<SuccessCode>201</SuccessCode>"));
}

// ---------------------------------------------------------------------------
// Progress messages, asked for by no user of the system but part of the
// library's interface.

TEST_F(HttpExchangeTest, ProgressFollowsTheChunksWhenAskedFor)
{
    ASSERT_TRUE(testsupport::PortalControl("size=3000"));
    RecordingWindow wnd;
    {
        CHttpRequest req;
        req.m_strServer = kServer;
        req.m_strObjName = kObjName;
        req.m_hWnd = wnd.Hwnd();
        req.SetData(LoginText().data(), (unsigned long)LoginText().size());
        // The argument 1 asks for progress messages; the other tests pass 0.
        ASSERT_EQ(1, req.Request(1));
    }
    ASSERT_TRUE(wnd.WaitFor(WM_HTTP_COMPLETE, 20000));
    std::vector<std::pair<WPARAM, LPARAM>> progress;
    for (const auto& rec : wnd.Records()) {
        if (rec.msg == WM_HTTP_PROGRESS) progress.emplace_back(rec.wParam, rec.lParam);
        if (rec.msg == WM_HTTP_COMPLETE) {
            EXPECT_EQ(3000u, rec.wParam);
            // This test does not go through RunAsync, so it must free the posted buffer itself.
            delete[] reinterpret_cast<BYTE*>(rec.lParam);
        }
    }
    // 3000 bytes in chunks of at most 1024 need at least three, for example up to 1024, 2048 and
    // 3000; the closing message makes four.
    ASSERT_GE(progress.size(), 4u) << "three chunks of at most 1024 bytes and the final one";
    // Leaves out the last message, which has a different form. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_EQ(3000, progress[i].second);
        EXPECT_LE(progress[i].first, 3000u);
        if (i > 0) {
            // The values are unsigned, so a count that went backwards would wrap to a huge
            // difference and fail here as well.
            EXPECT_LE(progress[i].first - progress[i - 1].first, 1024u);
        }
    }
    EXPECT_EQ(3000u, progress.back().first);
    // The closing message carries the full size in wParam and 0 in lParam, where the earlier ones
    // carry the announced total of 3000.
    EXPECT_EQ(0, progress.back().second);

    // Without the notify argument, none.
    wnd.Clear();
    AsyncResult quiet = RunAsync(wnd);
    ASSERT_TRUE(quiet.arrived);
    EXPECT_EQ(0u, wnd.Count(WM_HTTP_PROGRESS));

    // The synchronous form posts them only when it has a window.
    CHttpRequest sync;
    sync.m_strServer = kServer;
    sync.m_strObjName = kObjName;
    sync.SetData(LoginText().data(), (unsigned long)LoginText().size());
    DWORD size = 0, error = 0;
    // The reply itself is of no interest here, but the caller owns it and has to free it.
    delete[] sync.Request(size, error, 1);
    testsupport::PumpFor(100);
    EXPECT_EQ(0u, wnd.Count(WM_HTTP_PROGRESS));
    sync.m_hWnd = wnd.Hwnd();
    delete[] sync.Request(size, error, 1);
    // The portal still answers with 3000 bytes, so the same minimum of four messages applies as
    // above.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return wnd.Count(WM_HTTP_PROGRESS) >= 4; }, 2000));
}

// ---------------------------------------------------------------------------
// Refusals of Request and the life of one object.

TEST_F(HttpExchangeTest, RequestRefusesWhatItCannotSend)
{
    RecordingWindow wnd;
    struct Row {
        const char* name;
        const char* server;
        const char* header;
        bool window;
    };
    // Each row lacks just one thing, so a refusal can be traced to it. The window flag also tells
    // the two forms apart: where it is true the synchronous form must refuse as well, and where it
    // is false it must succeed.
    const Row rows[] = {
        {"empty server", "", kDefaultHeader, true},
        {"empty headers", kServer, "", true},
        {"no window (asynchronous only)", kServer, kDefaultHeader, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CHttpRequest req;
        req.SetServer(row.server);
        req.SetHeader(row.header);
        req.SetObjName(kObjName);
        if (row.window) req.SetWindowHandle(wnd.Hwnd());
        req.SetData(LoginText().data(), (unsigned long)LoginText().size());
        EXPECT_EQ(0, req.Request(0));
        // A refused request must not have started a thread.
        EXPECT_EQ(nullptr, req.m_hThread);
        // Starting from 7 shows that the refused call really writes 0 to both results and does not
        // just leave them alone.
        DWORD size = 7, error = 7;
        std::unique_ptr<BYTE[]> buffer(req.Request(size, error, 0));
        if (row.window) {
            EXPECT_EQ(nullptr, buffer);
            EXPECT_EQ(0u, error);
            EXPECT_EQ(0u, size);
        } else {
            EXPECT_NE(nullptr, buffer) << "the synchronous form needs no window";
        }
    }
    // Gives a completion posted by mistake time to arrive before the count is read.
    testsupport::PumpFor(200);
    EXPECT_EQ(0u, wnd.Count(WM_HTTP_COMPLETE));
}

TEST_F(HttpExchangeTest, OneAsynchronousRequestPerObjectButManySynchronousOnes)
{
    RecordingWindow wnd;
    CHttpRequest req;
    req.m_strServer = kServer;
    req.m_strObjName = kObjName;
    req.m_hWnd = wnd.Hwnd();
    req.SetData(LoginText().data(), (unsigned long)LoginText().size());
    ASSERT_EQ(1, req.Request(0));
    // The object keeps the handle of its thread.
    EXPECT_NE(nullptr, req.m_hThread);
    EXPECT_EQ(0, req.Request(0)) << "a second asynchronous request on the same object";
    // Synchronous exchanges use the same server, headers and body while the asynchronous one may
    // still be running, and must not disturb it.
    for (int i = 0; i < 3; ++i) {
        SyncResult r = RunSync(req);
        EXPECT_TRUE(r.buffer);
    }
    ASSERT_TRUE(wnd.WaitFor(WM_HTTP_COMPLETE, 20000));
    testsupport::PumpFor(300);
    // The refused second request must not have posted anything of its own.
    EXPECT_EQ(1u, wnd.Count(WM_HTTP_COMPLETE));
    for (const auto& rec : wnd.Records()) {
        // The posted buffers belong to the receiver; wParam is tested first because a failure has
        // no buffer in lParam.
        if (rec.msg == WM_HTTP_COMPLETE && rec.wParam) delete[] reinterpret_cast<BYTE*>(rec.lParam);
    }

    // A copy starts without the thread and may start its own.
    CHttpRequest copy(req);
    EXPECT_EQ(nullptr, copy.m_hThread);
    // Without this the completion of the first exchange would satisfy the wait below at once, and
    // its freed buffer would be deleted a second time.
    wnd.Clear();
    ASSERT_EQ(1, copy.Request(0));
    ASSERT_TRUE(wnd.WaitFor(WM_HTTP_COMPLETE, 20000));
    for (const auto& rec : wnd.Records()) {
        if (rec.msg == WM_HTTP_COMPLETE && rec.wParam) delete[] reinterpret_cast<BYTE*>(rec.lParam);
    }
}

// A window that is gone when the reply arrives loses it; the worker must not
// crash on the way.
TEST_F(HttpExchangeTest, WindowDestroyedBeforeTheReply)
{
    // Holds the reply back for 500 ms, so that the window and the request object are both gone at
    // the end of the block before it arrives.
    ASSERT_TRUE(testsupport::PortalControl("delay=500"));
    {
        RecordingWindow wnd;
        CHttpRequest req;
        req.m_strServer = kServer;
        req.m_strObjName = kObjName;
        req.m_hWnd = wnd.Hwnd();
        req.SetData(LoginText().data(), (unsigned long)LoginText().size());
        ASSERT_EQ(1, req.Request(0));
    }
    // Sleeps well past the 500 ms delay, so the worker reaches its post to the vanished window
    // while this test is still running.
    Sleep(1500);
    testsupport::PumpFor(100);
}

// ---------------------------------------------------------------------------
// The object without the network.

TEST(HttpRequestObject, FieldLayoutIsTheLibrarysInterface)
{
    // Holds for a 32-bit build only, where handles, pointers and the string members take 4 bytes
    // each: 10 * 4 = 40. Adding or reordering a field breaks code compiled against this layout.
    static_assert(sizeof(CHttpRequest) == 40, "ten 32-bit fields");
    EXPECT_EQ(0u, offsetof(CHttpRequest, m_hThread));
    EXPECT_EQ(4u, offsetof(CHttpRequest, m_nTimeout));
    EXPECT_EQ(8u, offsetof(CHttpRequest, m_hWnd));
    EXPECT_EQ(12u, offsetof(CHttpRequest, m_strVerb));
    EXPECT_EQ(16u, offsetof(CHttpRequest, m_strServer));
    EXPECT_EQ(20u, offsetof(CHttpRequest, m_strObjName));
    EXPECT_EQ(24u, offsetof(CHttpRequest, m_strHeader));
    EXPECT_EQ(28u, offsetof(CHttpRequest, m_pData));
    EXPECT_EQ(32u, offsetof(CHttpRequest, m_dwDataLen));
    EXPECT_EQ(36u, offsetof(CHttpRequest, m_nPort));
    EXPECT_EQ(0x8001, WM_HTTP_COMPLETE);
    EXPECT_EQ(0x8002, WM_HTTP_PROGRESS);
    // The client's own codes are -2 and -3 seen as DWORD, far above the HTTP status values that
    // share the same error result.
    EXPECT_EQ(0xFFFFFFFEu, HTTP_ERR_ZERO_LENGTH);
    EXPECT_EQ(0xFFFFFFFDu, HTTP_ERR_NO_LENGTH);

    CHttpRequest req;
    // From here on the defaults of a new object are checked; the exchange tests rely on them when
    // they leave out the port, the verb or the header.
    EXPECT_EQ(nullptr, req.m_hThread);
    EXPECT_EQ(10000u, req.m_nTimeout);
    EXPECT_EQ(nullptr, req.m_hWnd);
    EXPECT_STREQ("POST", req.m_strVerb);
    EXPECT_STREQ("", req.m_strServer);
    EXPECT_STREQ("", req.m_strObjName);
    EXPECT_STREQ(kDefaultHeader, req.m_strHeader);
    EXPECT_EQ(nullptr, req.m_pData);
    EXPECT_EQ(0u, req.m_dwDataLen);
    EXPECT_EQ(80, req.m_nPort);
}

TEST(HttpRequestObject, BodiesAreNeverShared)
{
    const char body[] = "<Brimpad/>";
    // The body "<Brimpad/>" is exactly 10 characters, so the terminator of the array is not part
    // of the data.
    CHttpRequest made(5000, (HWND)0x1234, "PUT", "srv", "/obj", "H: 1\r\n", body, 10);
    EXPECT_EQ(5000u, made.m_nTimeout);
    EXPECT_EQ((HWND)0x1234, made.m_hWnd);
    EXPECT_STREQ("PUT", made.m_strVerb);
    EXPECT_STREQ("srv", made.m_strServer);
    EXPECT_STREQ("/obj", made.m_strObjName);
    EXPECT_STREQ("H: 1\r\n", made.m_strHeader);
    EXPECT_EQ(80, made.m_nPort);
    ASSERT_EQ(10u, made.m_dwDataLen);
    // A different address with equal content shows that the constructor made its own copy, so the
    // caller may free or change the original.
    EXPECT_NE((const BYTE*)body, made.m_pData);
    EXPECT_EQ(0, std::memcmp(body, made.m_pData, 10));

    // Length 0 means no body, even when the pointer is valid.
    CHttpRequest empty(1, NULL, "POST", "s", "/", "h", body, 0);
    EXPECT_EQ(nullptr, empty.m_pData);

    made.m_nPort = 8080;
    made.m_hThread = GetCurrentProcess();  // a pseudo-handle: closing it does nothing
    CHttpRequest copy(made);
    // The thread belongs to the object that started it; a shared handle would be closed twice.
    EXPECT_EQ(nullptr, copy.m_hThread);
    EXPECT_EQ(8080, copy.m_nPort);
    EXPECT_STREQ("srv", copy.m_strServer);
    ASSERT_EQ(10u, copy.m_dwDataLen);
    // Each object frees its own body, so copying the pointer alone would lead to a double delete.
    EXPECT_NE(made.m_pData, copy.m_pData);
    EXPECT_EQ(0, std::memcmp(body, copy.m_pData, 10));

    CHttpRequest assigned;
    // Gives the target a body and a handle of its own first, so that the assignment has something
    // to replace in both fields.
    assigned.SetData("old body", 8);
    assigned.m_hThread = GetCurrentProcess();
    assigned = made;
    EXPECT_EQ(nullptr, assigned.m_hThread);
    EXPECT_STREQ("PUT", assigned.m_strVerb);
    ASSERT_EQ(10u, assigned.m_dwDataLen);
    EXPECT_NE(made.m_pData, assigned.m_pData);
    EXPECT_EQ(0, std::memcmp(body, assigned.m_pData, 10));
    made.m_hThread = NULL;
}

TEST(HttpRequestObject, SetDataAndDeleteSendData)
{
    CHttpRequest req;
    EXPECT_EQ(1, req.SetData("first", 5));
    // The return value 0 tells the caller that nothing was stored; DeleteSendData is the way to
    // clear a body.
    EXPECT_EQ(0, req.SetData("ignored", 0)) << "length 0 keeps the old body";
    ASSERT_EQ(5u, req.m_dwDataLen);
    EXPECT_EQ(0, std::memcmp("first", req.m_pData, 5));
    EXPECT_EQ(1, req.SetData("second!", 7));
    // The length must follow the new, longer body and not stay at 5.
    ASSERT_EQ(7u, req.m_dwDataLen);
    EXPECT_EQ(0, std::memcmp("second!", req.m_pData, 7));
    req.DeleteSendData();
    EXPECT_EQ(nullptr, req.m_pData);
    EXPECT_EQ(0u, req.m_dwDataLen);
    // A second call on an object without a body must be harmless.
    req.DeleteSendData();
    EXPECT_EQ(nullptr, req.m_pData);
}

TEST(HttpRequestObject, HeadersAndInformation)
{
    CHttpRequest req;
    req.AddHeader("X-One: 1");
    // The default header ends in two line ends. AddHeader strips them, joins with a single one and
    // adds none at the end, so the next call can append in the same way.
    EXPECT_STREQ("Content-Type:text/xml\r\nUser-Agent:BRIM-WIDGET\r\nX-One: 1", req.m_strHeader);
    req.AddHeader("X-Two: 2");
    EXPECT_STREQ("Content-Type:text/xml\r\nUser-Agent:BRIM-WIDGET\r\nX-One: 1\r\nX-Two: 2", req.m_strHeader);
    // A mixed run of trailing line-end characters must be stripped in full, not just in complete
    // CR LF pairs.
    req.SetHeader("A: b\n\r\n\n");
    req.AddHeader("C: d");
    EXPECT_STREQ("A: b\r\nC: d", req.m_strHeader);

    // Port and body are set first because SetInformation takes neither; the checks below show that
    // it keeps them.
    req.SetPort(8080);
    req.SetData("body", 4);
    req.SetInformation(42, (HWND)0x10, "GET", "host", "/path", "Z: 1");
    EXPECT_EQ(42u, req.m_nTimeout);
    EXPECT_EQ((HWND)0x10, req.m_hWnd);
    EXPECT_STREQ("GET", req.m_strVerb);
    EXPECT_STREQ("host", req.m_strServer);
    EXPECT_STREQ("/path", req.m_strObjName);
    EXPECT_STREQ("Z: 1", req.m_strHeader);
    EXPECT_EQ(8080, req.m_nPort) << "SetInformation leaves the port";
    EXPECT_EQ(4u, req.m_dwDataLen) << "and the body";
    req.SetTimeout(7);
    EXPECT_EQ(7u, req.m_nTimeout);
}

}  // namespace
