// NavrelPortal.exe: the stand-in portal server of the suite's tests, its
// benchmark and the demo run. Loopback only (binds 127.0.0.1).
//
//   NavrelPortal.exe [--port N]... [--record DIR] [--mode TEXT]
//
//   --port N      listen on 127.0.0.1:N; repeat for several ports (default 80)
//   --record DIR  write every request to the service path into DIR as
//                 NNNN-PORT.body (the body bytes) and NNNN-PORT.head (request
//                 line and headers); NNNN counts from 0001. The head file is
//                 written last.
//   --mode TEXT   the answer mode to start with (same text as /control)
//
// It answers POST /widget/xmlhandler/PullMainFlow-Start with the canned
// Brimpad reply of the request's MsgType (PULL_REQ_LOGIN, PULL_REQ_XCM,
// PULL_REQ_WEATHER, PULL_REQ_NEW_LIST_IOD, PULL_REQ_NEW_LIST_CONTENT,
// PULL_REQ_NEW_DETAIL_CONTENT; others get 400; other methods on that path
// get 405 and are recorded too) and GET /image/<name> with a small picture.
//
// POST /control with a body "key=value&key=value" (or GET /control?...)
// replaces the answer mode for every later request; an empty body restores
// the normal answers. Values are form-encoded. Keys:
//   status=N         answer with that HTTP status (3xx carry "location=URL")
//   length=content|bpad|both|none|zero
//                    which length header: Content-Length (default), only
//                    Bpad-Content-Length, both, none, or Content-Length 0
//   lengthtext=TEXT  send TEXT as the length header's value
//   cut=N            send only N bytes of the body, then close
//   size=N           make the body exactly N bytes (padded inside the document)
//   delay=MS         wait before answering
//   drop=1           close the connection without an answer
//   code=N, text=T   SuccessCode and SuccessText of the replies (100, "성공")
//   prodcd=C, prodname=N  rate-plan code and name of the usage reply
//
// It shows a hidden window of class "NavrelPortal" once every port is bound;
// closing that window ends it. Exit code 2: a port could not be bound.
#include "PortalServer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

const char WINDOW_CLASS[] = "NavrelPortal";

LRESULT CALLBACK PortalWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> ports;
    std::string recordDir;
    std::string mode;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            ports.push_back(atoi(argv[++i]));
        } else if (strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            recordDir = argv[++i];
        } else if (strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            mode = argv[++i];
        } else {
            fprintf(stderr, "NavrelPortal: unknown argument %s\n", argv[i]);
            return 1;
        }
    }
    if (ports.empty()) ports.push_back(80);

    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;

    CPortalServer server;
    if (!recordDir.empty()) CreateDirectoryA(recordDir.c_str(), nullptr);
    server.SetRecordDir(recordDir);
    if (!server.SetMode(mode)) fprintf(stderr, "NavrelPortal: bad mode %s\n", mode.c_str());
    std::string title = "NavrelPortal";
    for (int port : ports) {
        if (!server.Listen(port)) {
            fprintf(stderr, "NavrelPortal: cannot listen on 127.0.0.1:%d\n", port);
            return 2;
        }
        title += " " + std::to_string(port);
    }

    WNDCLASSA wc = {};
    wc.lpfnWndProc = PortalWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&wc);
    HWND hWnd =
        CreateWindowExA(0, WINDOW_CLASS, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    if (!hWnd) return 1;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
