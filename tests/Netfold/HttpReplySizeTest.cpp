// Large replies against the stand-in portal over loopback: every complete
// reply up to the cap is read whatever its size, in both forms of the
// exchange, and a reply announcing more than the cap fails before anything
// is allocated for it.
#include <winsock2.h>

#include "HttpRequest.h"
#include "PortalControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::PeerProcess;
using testsupport::RecordingWindow;

namespace {

// Drives CHttpRequest with one fixed login request while the portal is told, through
// PortalControl, which size and length header to answer with. One portal process serves the whole
// run, on port 8080 for RunSync and port 80 for RunAsync. Both helpers reduce an exchange to an
// Outcome, so the tests make the same checks on either form. The reply cap and the portal's mode
// outlive a test, so the fixture puts both back afterwards.
const char kObjName[] = "/widget/xmlhandler/PullMainFlow-Start";
const char kServer[] = "127.0.0.1";
const char kLogin[] =
    "<?xml version=\"1.0\"?><Brimpad><Header><TransactionID Version=\"1.0\">5</TransactionID>"
    "<MsgType>PULL_REQ_LOGIN</MsgType></Header><Body><BpadHeader><Id>tester</Id></BpadHeader>"
    "<BpadBody><Password>x</Password></BpadBody></Body></Brimpad>";
const DWORD kMiB = 1024 * 1024;

PeerProcess* g_portal = nullptr;

class PortalEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        g_portal = new PeerProcess;
        ASSERT_TRUE(g_portal->Start("NavrelPortal.exe", "--port 80 --port 8080"));
        ASSERT_NE(nullptr, testsupport::WaitForWindow("NavrelPortal", nullptr, 15000))
            << "the portal did not come up (is port 80 free?)";
    }
    void TearDown() override
    {
        delete g_portal;
        g_portal = nullptr;
    }
};
// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object and deletes it.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new PortalEnvironment);

struct Outcome {
    DWORD size = 0;
    DWORD error = 0;
    std::unique_ptr<BYTE[]> buffer;
};

Outcome RunSync()
{
    CHttpRequest req;
    req.m_strServer = kServer;
    req.m_strObjName = kObjName;
    req.m_nPort = 8080;
    req.SetData(kLogin, sizeof(kLogin) - 1);
    Outcome r;
    r.buffer.reset(req.Request(r.size, r.error, 0));
    return r;
}

Outcome RunAsync(RecordingWindow& wnd)
{
    {
        // The request object dies at the end of this block, before the reply is waited for, so the
        // exchange must not depend on it.
        CHttpRequest req;
        req.m_strServer = kServer;
        req.m_strObjName = kObjName;
        req.m_hWnd = wnd.Hwnd();
        req.SetData(kLogin, sizeof(kLogin) - 1);
        EXPECT_EQ(1, req.Request(0));
    }
    Outcome r;
    if (!wnd.WaitFor(WM_HTTP_COMPLETE, 60000)) {
        // A marker for "no completion came": it is neither 0 nor ERROR_NOT_ENOUGH_MEMORY, so the
        // error check of either test fails on it.
        r.error = (DWORD)-100;
        return r;
    }
    // Copied, not referenced, because Clear empties the records on the next line.
    const RecordingWindow::Record rec = wnd.Records().back();
    wnd.Clear();
    // A wParam of 0 marks a failure with the error code in lParam; otherwise wParam is the size
    // and lParam the buffer's address.
    if (rec.wParam == 0) {
        r.error = (DWORD)rec.lParam;
        return r;
    }
    r.size = (DWORD)rec.wParam;
    EXPECT_TRUE(CHttpRequest::TakeReply(wnd.Hwnd(), rec.wParam, rec.lParam));
    r.buffer.reset(reinterpret_cast<BYTE*>(rec.lParam));
    return r;
}

class HttpReplySize : public testing::Test {
protected:
    void TearDown() override
    {
        testsupport::PortalControl("");
        // The cap is a static setting shared by all requests, so a lowered one would leak into the
        // next test.
        CHttpRequest::SetMaxReplyLength(16 * kMiB);
    }
};

TEST_F(HttpReplySize, CompleteRepliesUpToTheCapAreReadWhateverTheirSize)
{
    EXPECT_EQ(16 * kMiB, CHttpRequest::GetMaxReplyLength());
    RecordingWindow wnd;
    // The last size equals the cap, 16 * 1048576 = 16777216 bytes, which shows that the limit
    // itself is still accepted.
    for (DWORD size : {6 * kMiB, 10 * kMiB, 16 * kMiB}) {
        SCOPED_TRACE(size);
        for (const char* length : {"content", "bpad"}) {
            SCOPED_TRACE(length);
            ASSERT_TRUE(testsupport::PortalControl("length=" + std::string(length) + "&size=" + std::to_string(size)));
            for (bool async : {false, true}) {
                SCOPED_TRACE(async ? "asynchronous" : "synchronous");
                Outcome r = async ? RunAsync(wnd) : RunSync();
                EXPECT_EQ(0u, r.error);
                EXPECT_EQ(size, r.size);
                ASSERT_TRUE(r.buffer);
                // The terminator sits one past the reply, at index size; the strstr below also
                // needs it to stop within the buffer.
                EXPECT_EQ(0, r.buffer[size]);
                // The document's end arrived, not just its announced length.
                EXPECT_NE(nullptr, strstr(reinterpret_cast<char*>(r.buffer.get()) + size - 64, "</Brimpad>"));
            }
        }
    }
}

TEST_F(HttpReplySize, ARepliesAboveTheCapFailBeforeAnythingIsRead)
{
    RecordingWindow wnd;
    struct Case {
        const char* what;
        DWORD cap;
        std::string mode;
    };
    // The first case announces 16777217 bytes, one more than the cap; the last keeps the portal's
    // reply at 2 MiB and lowers the cap to 1 MiB instead.
    const Case cases[] = {
        {"one byte above the default cap", 16 * kMiB, "length=bpad&lengthtext=" + std::to_string(16 * kMiB + 1)},
        {"Content-Length of 2 GB", 16 * kMiB, "lengthtext=2147483647"},
        {"a lowered cap", 1 * kMiB, "size=" + std::to_string(2 * kMiB)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHttpRequest::SetMaxReplyLength(c.cap);
        ASSERT_TRUE(testsupport::PortalControl(c.mode));
        for (bool async : {false, true}) {
            SCOPED_TRACE(async ? "asynchronous" : "synchronous");
            Outcome r = async ? RunAsync(wnd) : RunSync();
            EXPECT_EQ((DWORD)ERROR_NOT_ENOUGH_MEMORY, r.error);
            EXPECT_FALSE(r.buffer);
        }
    }
}

}  // namespace
