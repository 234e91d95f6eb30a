/*
 * Serves HTTP on loopback: Listen starts an accept thread for its port, and that thread gives each
 * connection its own thread, where OnConnection reads one request, routes it by path and closes
 * the socket. A request to /control replaces the shared mode, and each service POST answers by a
 * copy of it, so a test switches behaviour between requests. The mode is guarded by m_cs, but the
 * record folder and the listener list are not, so set the folder before the first Listen and call
 * Listen from one thread.
 */
#include "PortalServer.h"
#include "PortalReplies.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char SERVICE_PATH[] = "/widget/xmlhandler/PullMainFlow-Start";
const size_t MAX_HEAD = 64 * 1024;
const size_t MAX_BODY = 16 * 1024 * 1024;

// Changes ASCII letters only and keeps the length, so an offset found in the result also fits the
// original text.
std::string Lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    }
    return s;
}

// The value of a header line of the request head, or "".
std::string HeaderValue(const std::string& head, const char* name)
{
    std::string lower = Lower(head);
    // The leading line break ties the name to the start of a line: "Host" does not match inside
    // "X-Host:", and the request line is not searched as a header.
    std::string key = std::string("\r\n") + Lower(name) + ":";
    size_t pos = lower.find(key);
    if (pos == std::string::npos) return std::string();
    size_t start = pos + key.size();
    size_t end = head.find("\r\n", start);
    std::string v = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = v.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : v.substr(first);
}

// A status outside this list still gets a phrase, so the status line keeps its three parts.
const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// A tiny 2 x 2 picture (24-bit BMP) for the content links.
std::string Picture()
{
    // BMP rows are padded to a multiple of 4 bytes, so 6 bytes of colour take 8. With the 54
    // header bytes the file is 70 bytes, which fits the low byte of its little-endian size field.
    const unsigned pixels = 2 * 8;  // two rows of 2 x 3 bytes, padded to 8
    const unsigned size = 54 + pixels;
    unsigned char bmp[54 + 16] = {};
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[2] = (unsigned char)size;
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 2;
    bmp[22] = 2;
    bmp[26] = 1;
    bmp[28] = 24;
    bmp[34] = (unsigned char)pixels;
    // Pixels are stored blue, green, red and the bottom row comes first: red and green below, blue
    // and white above.
    static const unsigned char colours[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
    memcpy(bmp + 54, colours[0], 6);
    memcpy(bmp + 62, colours[1], 6);
    return std::string((const char*)bmp, sizeof(bmp));
}

}  // namespace

CPortalServer::CPortalServer() : m_nSequence(0)
{
    InitializeCriticalSection(&m_cs);
}

CPortalServer::~CPortalServer()
{
    // Closing the socket makes the pending accept fail, which ends that AcceptThread.
    for (Listener* l : m_listeners) closesocket(l->socket);
    // The accept threads may still hold their records; the process is ending.
    DeleteCriticalSection(&m_cs);
}

// Replaces the whole mode even when Parse returns false; nothing of the earlier mode carries over.
// Parsing happens outside the lock, which covers just the copy.
bool CPortalServer::SetMode(const std::string& text)
{
    CPortalMode mode;
    bool ok = mode.Parse(text);
    EnterCriticalSection(&m_cs);
    m_mode = mode;
    LeaveCriticalSection(&m_cs);
    return ok;
}

// Returns a copy, so a request keeps one mode to its end even if /control changes it during a
// delay.
CPortalMode CPortalServer::CurrentMode()
{
    EnterCriticalSection(&m_cs);
    CPortalMode mode = m_mode;
    LeaveCriticalSection(&m_cs);
    return mode;
}

bool CPortalServer::Listen(int port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u_short)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(s, SOMAXCONN) != 0) {
        closesocket(s);
        return false;
    }
    Listener* l = new Listener{this, s, port};
    m_listeners.push_back(l);
    HANDLE h = CreateThread(nullptr, 0, AcceptThread, l, 0, nullptr);
    if (!h) return false;
    // Closing the handle does not stop the thread; nobody waits for it.
    CloseHandle(h);
    return true;
}

DWORD WINAPI CPortalServer::AcceptThread(LPVOID param)
{
    Listener* l = static_cast<Listener*>(param);
    for (;;) {
        SOCKET c = accept(l->socket, nullptr, nullptr);
        if (c == INVALID_SOCKET) return 0;
        // ConnectionThread owns and deletes this record; only when no thread could be started is
        // it freed here.
        Connection* conn = new Connection{l->server, c, l->port};
        HANDLE h = CreateThread(nullptr, 0, ConnectionThread, conn, 0, nullptr);
        if (h) {
            CloseHandle(h);
        } else {
            closesocket(c);
            delete conn;
        }
    }
}

DWORD WINAPI CPortalServer::ConnectionThread(LPVOID param)
{
    Connection* conn = static_cast<Connection*>(param);
    conn->server->OnConnection(conn->socket, conn->port);
    delete conn;
    return 0;
}

// Returns false on a closed connection, a malformed request line or an oversized head or body; the
// caller then closes the socket without a reply.
bool CPortalServer::ReadRequest(SOCKET s, Request* req)
{
    std::string data;
    char buf[4096];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        // Checked before each recv, so the head can pass the limit by up to one buffer.
        if (data.size() > MAX_HEAD) return false;
        int n = recv(s, buf, sizeof(buf), 0);
        if (n <= 0) return false;
        data.append(buf, n);
    }
    // Keeps the line break of the last header but not the blank line. With the break found at
    // offset 40, the head is 42 bytes and the body starts at 44.
    req->head = data.substr(0, headEnd + 2);
    req->body = data.substr(headEnd + 4);
    size_t sp1 = req->head.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : req->head.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return false;
    req->method = req->head.substr(0, sp1);
    req->path = req->head.substr(sp1 + 1, sp2 - sp1 - 1);
    req->host = HeaderValue(req->head, "Host");
    // The host goes into links inside the XML reply, where these characters would break the
    // markup.
    if (req->host.empty() || req->host.find_first_of("<>\"& ") != std::string::npos) {
        req->host = "127.0.0.1";
    }
    // Without a Content-Length header this parses "" and gives 0, so the body is empty.
    size_t length = strtoul(HeaderValue(req->head, "Content-Length").c_str(), nullptr, 10);
    if (length > MAX_BODY) return false;
    while (req->body.size() < length) {
        int n = recv(s, buf, sizeof(buf), 0);
        if (n <= 0) return false;
        req->body.append(buf, n);
    }
    // Drops bytes received beyond the announced length, since a connection carries one request.
    req->body.resize(length);
    return true;
}

void CPortalServer::Record(const Request& req, int port)
{
    if (m_strRecordDir.empty()) return;
    // Connection threads run side by side, so the number is taken atomically. The first request on
    // port 8080 gives the base name "0001-8080".
    LONG seq = InterlockedIncrement(&m_nSequence);
    char name[64];
    snprintf(name, sizeof(name), "\\%04ld-%d", seq, port);
    std::string base = m_strRecordDir + name;
    // The body first and the head last: a test that sees the head can read both.
    std::string parts[2][2] = {{base + ".body", req.body}, {base + ".head", req.head}};
    for (auto& part : parts) {
        // Written under a temporary name and then renamed, so a polling test does not open a
        // half-written file.
        std::string tmp = part[0] + ".tmp";
        FILE* f = fopen(tmp.c_str(), "wb");
        if (!f) continue;
        fwrite(part[1].data(), 1, part[1].size(), f);
        fclose(f);
        MoveFileExA(tmp.c_str(), part[0].c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

void CPortalServer::SendAll(SOCKET s, const char* data, size_t len)
{
    while (len > 0) {
        // send may accept fewer bytes than offered, hence the loop. The cap keeps the length
        // within an int.
        int n = send(s, data, (int)(len > 65536 ? 65536 : len), 0);
        if (n <= 0) return;
        data += n;
        len -= n;
    }
}

void CPortalServer::SendSimple(SOCKET s, int status, const char* reason, const std::string& body, const char* type)
{
    char head[256];
    snprintf(head, sizeof(head),
             "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %u\r\nConnection: close\r\n\r\n", status, reason,
             type, (unsigned)body.size());
    SendAll(s, head, strlen(head));
    SendAll(s, body.data(), body.size());
}

void CPortalServer::CloseGracefully(SOCKET s)
{
    shutdown(s, SD_SEND);
    // Drain what the client still sends so the close is not a reset that
    // could destroy the reply in flight.
    DWORD timeout = 2000;
    // The timeout applies to each recv, not to the drain as a whole.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    char buf[1024];
    while (recv(s, buf, sizeof(buf), 0) > 0) {
    }
    closesocket(s);
}

void CPortalServer::AnswerService(SOCKET s, const Request& req, const CPortalMode& mode)
{
    if (mode.m_nDelayMs > 0) Sleep(mode.m_nDelayMs);
    // Nothing is sent; OnConnection then closes the connection, so the client sees it end without
    // a reply.
    if (mode.m_bDrop) return;

    std::string body;
    int status = mode.m_nStatus;
    // Build runs only for status 200; a request it does not know turns into a 400.
    if (status == 200 && !CPortalReplies::Build(req.body, req.host, mode, &body)) {
        status = 400;
        body = "unknown MsgType";
    } else if (status != 200) {
        body = std::string(Reason(status)) + "\r\n";
    }
    // Must come before the length is computed, so that the header counts the padding. Error bodies
    // are padded too.
    if (mode.m_nSize > 0) CPortalReplies::PadTo(&body, (size_t)mode.m_nSize);

    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    head += "Content-Type: text/xml; charset=EUC-KR\r\nConnection: close\r\n";
    if (status >= 300 && status < 400) head += "Location: " + mode.m_strLocation + "\r\n";
    // A length text set in the mode replaces the true count, so the header can deliberately
    // disagree with the body.
    std::string length = mode.m_strLengthText.empty() ? std::to_string(body.size()) : mode.m_strLengthText;
    switch (mode.m_eLength) {
    case CPortalMode::LENGTH_CONTENT:
        head += "Content-Length: " + length + "\r\n";
        break;
    case CPortalMode::LENGTH_BPAD:
        head += "Bpad-Content-Length: " + length + "\r\n";
        break;
    case CPortalMode::LENGTH_BOTH:
        head += "Content-Length: " + length + "\r\nBpad-Content-Length: " + length + "\r\n";
        break;
    // With no length header, the closing of the connection marks the end of the body.
    case CPortalMode::LENGTH_NONE:
        break;
    case CPortalMode::LENGTH_ZERO:
        head += "Content-Length: 0\r\n";
        body.clear();
        break;
    }
    head += "\r\n";
    SendAll(s, head.data(), head.size());
    size_t sent = body.size();
    // The head already announces the uncut length: a 500-byte body with a cut of 100 promises 500
    // and sends 100. A negative cut sends everything.
    if (mode.m_nCut >= 0 && (size_t)mode.m_nCut < sent) sent = (size_t)mode.m_nCut;
    SendAll(s, body.data(), sent);
}

void CPortalServer::OnConnection(SOCKET s, int port)
{
    Request req;
    if (!ReadRequest(s, &req)) {
        closesocket(s);
        return;
    }
    std::string path = req.path;
    std::string query;
    size_t q = path.find('?');
    if (q != std::string::npos) {
        query = path.substr(q + 1);
        path = path.substr(0, q);
    }
    if (path == "/control") {
        // A POST carries the mode text in its body; other methods carry it after the '?', taken as
        // it stands without percent-decoding.
        bool ok = SetMode(req.method == "POST" ? req.body : query);
        SendSimple(s, ok ? 200 : 400, ok ? "OK" : "Bad Request", ok ? "OK\r\n" : "bad mode\r\n", "text/plain");
    } else if (path == SERVICE_PATH) {
        // Every method is recorded, so a test sees a redirect that was followed.
        Record(req, port);
        if (req.method == "POST") {
            AnswerService(s, req, CurrentMode());
        } else {
            SendSimple(s, 405, "Method Not Allowed", "POST only\r\n", "text/plain");
        }
    } else if (req.method == "GET" && path.compare(0, 7, "/image/") == 0) {
        SendSimple(s, 200, "OK", Picture(), "image/bmp");
    } else {
        SendSimple(s, 404, "Not Found", "not found\r\n", "text/plain");
    }
    CloseGracefully(s);
}
