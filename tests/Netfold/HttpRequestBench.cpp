// Benchmark, not a test: synchronous exchanges per second through
// CHttpRequest against the stand-in portal, beside a bare WinInet loop doing
// the same exchange, in one run, rounds of each in turn.
//
//   bench_http.exe [count] [port] [rounds]   (defaults: 30 exchanges a round, port 8091, 10 rounds)
#include "HttpRequest.h"
#include "TestSupport.h"

#include "../bench/BenchReport.h"

#include <wininet.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const char kObjName[] = "/widget/xmlhandler/PullMainFlow-Start";
const char kHeader[] = "Content-Type:text/xml\r\nUser-Agent:BRIM-WIDGET\r\n\r\n";
const char kBody[] =
    "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><Brimpad><Header><TransactionID "
    "Version=\"1.0\">7</TransactionID><MsgType>PULL_REQ_XCM</MsgType></Header><Body><BpadHeader>"
    "<Id>bench</Id><Ip>127.0.0.1</Ip><TerminalType>02</TerminalType><ConnectionType>02"
    "</ConnectionType><Version>1.0</Version><MacAddress>127.0.0.1</MacAddress><AppId>PCGlidebar"
    "</AppId><WidgetId>0000</WidgetId></BpadHeader><BpadBody><UsageDate>200611</UsageDate>"
    "</BpadBody></Body></Brimpad>";

bool ClassExchange(int port)
{
    CHttpRequest req;
    req.m_strServer = "127.0.0.1";
    req.m_strObjName = kObjName;
    req.m_nPort = port;
    req.SetData(kBody, sizeof(kBody) - 1);
    DWORD size = 0, error = 0;
    BYTE* reply = req.Request(size, error, 0);
    delete[] reply;
    return reply != NULL && size > 0;
}

// The same steps with nothing around them.
bool BareExchange(int port)
{
    bool ok = false;
    HINTERNET session = InternetOpenA("BRIM-WIDGET", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    HINTERNET conn =
        session ? InternetConnectA(session, "127.0.0.1", (INTERNET_PORT)port, NULL, NULL, INTERNET_SERVICE_HTTP, 0, 0)
                : NULL;
    HINTERNET req =
        conn ? HttpOpenRequestA(conn, "POST", kObjName, "HTTP/1.1", NULL, NULL, INTERNET_FLAG_NO_AUTO_REDIRECT, 0)
             : NULL;
    if (req && HttpSendRequestA(req, kHeader, (DWORD)strlen(kHeader), (LPVOID)kBody, sizeof(kBody) - 1)) {
        char buf[1024];
        DWORD got = 0, total = 0;
        while (InternetReadFile(req, buf, sizeof(buf), &got) && got > 0) total += got;
        ok = total > 0;
    }
    if (req) InternetCloseHandle(req);
    if (conn) InternetCloseHandle(conn);
    if (session) InternetCloseHandle(session);
    return ok;
}

// Seconds per exchange over count exchanges; failures are counted.
double PerExchange(bool (*exchange)(int), int count, int port, int* failed)
{
    double start = bench::Now();
    for (int i = 0; i < count; ++i) {
        if (!exchange(port)) ++*failed;
    }
    return (bench::Now() - start) / count;
}

}  // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? atoi(argv[1]) : 30;
    int port = argc > 2 ? atoi(argv[2]) : 8091;
    int rounds = argc > 3 ? atoi(argv[3]) : 10;
    if (count <= 0) count = 30;
    if (rounds <= 0) rounds = 10;

    testsupport::PeerProcess portal;
    if (!portal.Start("NavrelPortal.exe", "--port " + std::to_string(port))) {
        fprintf(stderr, "cannot start NavrelPortal.exe\n");
        return 1;
    }
    if (!testsupport::PumpUntil([] { return FindWindowA("NavrelPortal", NULL) != NULL; }, 15000)) {
        fprintf(stderr, "the portal did not come up\n");
        return 1;
    }
    // Warm up both paths once, so neither pays for the first DNS and socket set-up.
    ClassExchange(port);
    BareExchange(port);
    // Rounds alternate the two paths, so a drift of the machine's load
    // touches both alike; the figure of each is the median of its rounds.
    std::vector<double> ours, bare;
    int oursFailed = 0, bareFailed = 0;
    for (int r = 0; r < rounds; ++r) {
        ours.push_back(PerExchange(ClassExchange, count, port, &oursFailed));
        bare.push_back(PerExchange(BareExchange, count, port, &bareFailed));
    }
    printf("%d rounds of %d exchanges each way; %d failed through CHttpRequest, %d bare\n", rounds, count, oursFailed,
           bareFailed);
    bench::Row("HTTP exchange, CHttpRequest (sync) vs bare WinInet", 1.0 / bench::Median(ours),
               1.0 / bench::Median(bare), "requests/s", "ratio>=0.9");
    portal.Stop();
    return 0;
}
