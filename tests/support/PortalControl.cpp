/*
 * Sends one HTTP/1.0 POST with the mode as its body over a loopback socket and judges the answer
 * by the start of its status line.
 */
#include "PortalControl.h"

#include <winsock2.h>

namespace testsupport {

bool PortalControl(const std::string& mode, int port)
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u_short)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (s != INVALID_SOCKET && connect(s, (sockaddr*)&addr, sizeof(addr)) == 0) {
        std::string req =
            "POST /control HTTP/1.0\r\nContent-Length: " + std::to_string(mode.size()) + "\r\n\r\n" + mode;
        send(s, req.data(), (int)req.size(), 0);
        std::string reply;
        char buf[512];
        int n;
        while ((n = recv(s, buf, sizeof(buf), 0)) > 0) reply.append(buf, n);
        // The loop above reads until the connection closes or fails. An empty or shorter reply
        // does not match these 12 characters and gives false.
        ok = reply.compare(0, 12, "HTTP/1.1 200") == 0;
    }
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return ok;
}

}  // namespace testsupport
