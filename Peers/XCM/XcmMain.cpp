// Stand-in for the operator's connection manager XCM: a hidden top-level
// window of the manager's class that decodes each XCSM request it receives,
// records it in a file that tests read, and answers the way the manager
// does. Tests steer it with WM_COPYDATA of kind XCM_COMMAND_ID carrying a
// text command (see OnCommand), or by closing its window.
//
// Command line (all optional, any order):
//   record:<file>   append one line per received request to <file>
//   key:<text>      the service key that a registration must carry (default tobmun)
//   rssi:<n>        signal level answered to GET_RSSI (default 4)
//   state:<n>       network state answered to GET_NETWORK_STATE (default 1)
//   id:<text> passwd:<text> mcookie:<text> ccookie:<text>   authentication data
//   authfail:<code> answer GETAUTH with result 0 and that error code
//   exitcode:<n>    process exit code
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "XcmCodec.h"

namespace {

const char kClassName[] = "826115EF-7F35-4eee-B551-D3A17AA1852D";
const ULONG_PTR kXcsmId = 0x401;
const ULONG_PTR kCommandId = 0x5843;  // test commands
const UINT WM_XCM_ANSWER = WM_APP + 10;

struct Pending {
    HWND target;
    std::vector<BYTE> bytes;
};

struct Config {
    std::string recordPath;
    std::string key = "tobmun";
    int rssi = 4;
    int state = 1;
    std::string id = "stand-in-user";
    std::string passwd = "stand-in-secret";
    std::string mcookie = "M+stand/in=";
    std::string ccookie = "C-stand-in";
    std::string authFail;
    int exitCode = 0;
    DWORD hangMs = 0;
    bool answerInside = false;
};

Config g_config;
HWND g_hWnd = NULL;
DWORD g_connectedSince = 0;
std::vector<HWND> g_clients;
std::vector<Pending> g_pending;

void Record(const std::string& line)
{
    if (g_config.recordPath.empty()) return;
    FILE* f = fopen(g_config.recordPath.c_str(), "ab");
    if (!f) return;
    fprintf(f, "%s\r\n", line.c_str());
    fclose(f);
}

std::string Hex(const void* p)
{
    char buf[32];
    sprintf(buf, "%p", p);
    return buf;
}

void Deliver(HWND target, const std::vector<BYTE>& bytes)
{
    COPYDATASTRUCT cds;
    cds.dwData = kXcsmId;
    cds.cbData = (DWORD)bytes.size();
    cds.lpData = bytes.empty() ? NULL : (void*)bytes.data();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(target, WM_COPYDATA, (WPARAM)g_hWnd, (LPARAM)&cds, SMTO_NORMAL, 5000, &result);
}

// Answers go out after the request's SendMessage has returned, as the
// manager does, unless a test asks for an answer inside the request.
void Answer(HWND target, const std::vector<BYTE>& bytes)
{
    if (g_config.answerInside) {
        Deliver(target, bytes);
        return;
    }
    g_pending.push_back({target, bytes});
    PostMessageA(g_hWnd, WM_XCM_ANSWER, 0, 0);
}

void Broadcast(const std::vector<BYTE>& bytes)
{
    std::vector<HWND> clients = g_clients;
    for (HWND c : clients) Answer(c, bytes);
}

bool IsClient(HWND h)
{
    for (HWND c : g_clients)
        if (c == h) return true;
    return false;
}

void OnRequest(HWND owner, const BYTE* data, DWORD size)
{
    std::vector<XcmItem> items;
    if (!XcmDecode(data, size, &items) || items.empty() || items[0].name != "cmd" || items[0].type != 3) {
        Record("MALFORMED|bytes=" + std::to_string(size));
        return;
    }
    std::string line = items[0].text;
    for (size_t i = 1; i < items.size(); ++i) {
        line += "|" + items[i].name + "=";
        line += items[i].type == 2 ? std::to_string(items[i].number) : items[i].text;
    }
    line += "|bytes=" + std::to_string(size) + "|from=" + Hex(owner);
    Record(line);
    if (g_config.hangMs) {
        DWORD ms = g_config.hangMs;
        g_config.hangMs = 0;
        Sleep(ms);
    }

    const std::string& cmd = items[0].text;
    XcmMessage reply("inform", cmd);
    if (cmd == "REGSVC") {
        std::string svcid = XcmFindText(items, "svcid");
        bool ok = (svcid == "IM_GBAR" || svcid == "IM_WIDGET") && XcmFindText(items, "svckey") == g_config.key;
        if (ok && !IsClient(owner)) g_clients.push_back(owner);
        reply.Int("result", ok ? 1 : 0);
    } else if (cmd == "UNREGSVC") {
        for (size_t i = 0; i < g_clients.size(); ++i) {
            if (g_clients[i] == owner) {
                g_clients.erase(g_clients.begin() + i);
                break;
            }
        }
        reply.Int("result", 1);
    } else if (cmd == "GET_NETWORK_STATE") {
        reply.Int("result", 1).Int("state", g_config.state);
    } else if (cmd == "GET_RSSI") {
        reply.Int("result", 1).Int("rssi", g_config.rssi);
    } else if (cmd == "GET_NETWORK_TICKCOUNT") {
        if (g_config.state != 0) {
            reply.Int("result", 1).Int("tickcount", (int)g_connectedSince);
        } else {
            reply.Int("result", 0).Text("errorcode", "001");
        }
    } else if (cmd == "GETAUTH") {
        if (!g_config.authFail.empty()) {
            reply.Int("result", 0).Text("errorcode", g_config.authFail);
        } else {
            reply.Int("result", 1)
                .Int("auth", 1)
                .Text("cookie", "mcookie=" + g_config.mcookie + ";ccookie=" + g_config.ccookie);
        }
    } else if (cmd == "CHANGE_NETWORKSTATE") {
        bool was = g_config.state != 0;
        g_config.state = 1;
        if (!was) g_connectedSince = GetTickCount();
        reply.Int("result", 1);
        Answer(owner, reply.Bytes());
        if (!was) Broadcast(XcmMessage("notify", "NETWORK_CONNECTION").Int("connected", 1).Bytes());
        return;
    } else {
        reply.Int("result", 0).Text("errorcode", "009");
    }
    Answer(owner, reply.Bytes());
}

// Commands of a test, one text each:
//   event <NAME> [i:name=n | s:name=text]...   send that notify to every client
//   inform <NAME> [...]                         the same as an answer
//   reauthuser                                  REAUTH_USER with id, passwd and cookie
//   raw <hex bytes>                             send exactly these bytes to every client
//   rawto <hwnd-hex> <hex bytes>                to one window, registered or not
//   set <rssi|state|authfail|key|hang|inside> <value>
//   exit                                        XCSM_CLOSED to every client, then quit
void OnCommand(const std::string& text)
{
    Record("COMMAND|" + text);
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) words.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    if (words.empty()) return;
    const std::string& verb = words[0];
    if ((verb == "event" || verb == "inform") && words.size() >= 2) {
        XcmMessage m(verb == "event" ? "notify" : "inform", words[1]);
        for (size_t i = 2; i < words.size(); ++i) {
            const std::string& w = words[i];
            size_t eq = w.find('=');
            if (w.size() < 3 || w[1] != ':' || eq == std::string::npos) continue;
            std::string name = w.substr(2, eq - 2);
            std::string value = w.substr(eq + 1);
            if (w[0] == 'i') {
                m.Int(name, atoi(value.c_str()));
            } else {
                m.Text(name, value);
            }
        }
        Broadcast(m.Bytes());
    } else if (verb == "reauthuser") {
        Broadcast(XcmMessage("notify", "REAUTH_USER")
                      .Text("id", g_config.id)
                      .Text("passwd", g_config.passwd)
                      .Text("cookie", "mcookie=" + g_config.mcookie + ";ccookie=" + g_config.ccookie)
                      .Bytes());
    } else if (verb == "raw" && words.size() >= 2) {
        Broadcast(XcmFromHex(words[1]));
    } else if (verb == "rawto" && words.size() >= 3) {
        HWND target = (HWND)(ULONG_PTR)strtoul(words[1].c_str(), NULL, 16);
        Answer(target, XcmFromHex(words[2]));
    } else if (verb == "set" && words.size() >= 3) {
        const std::string& what = words[1];
        const std::string& value = words[2];
        if (what == "rssi") g_config.rssi = atoi(value.c_str());
        if (what == "state") {
            if (g_config.state == 0 && atoi(value.c_str()) != 0) g_connectedSince = GetTickCount();
            g_config.state = atoi(value.c_str());
        }
        if (what == "authfail") g_config.authFail = value == "-" ? std::string() : value;
        if (what == "key") g_config.key = value;
        if (what == "hang") g_config.hangMs = (DWORD)atoi(value.c_str());
        if (what == "inside") g_config.answerInside = value == "1";
    } else if (verb == "exit") {
        std::vector<BYTE> closed = XcmMessage("notify", "XCSM_CLOSED").Bytes();
        for (HWND c : g_clients) Deliver(c, closed);
        DestroyWindow(g_hWnd);
    }
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COPYDATA: {
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!cds) return FALSE;
        if (cds->dwData == kXcsmId) {
            OnRequest((HWND)wParam, static_cast<const BYTE*>(cds->lpData), cds->lpData ? cds->cbData : 0);
            return TRUE;
        }
        if (cds->dwData == kCommandId && cds->lpData) {
            OnCommand(std::string(static_cast<const char*>(cds->lpData), cds->cbData));
            return TRUE;
        }
        return FALSE;
    }
    case WM_XCM_ANSWER: {
        std::vector<Pending> pending;
        pending.swap(g_pending);
        for (const Pending& p : pending) Deliver(p.target, p.bytes);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(g_config.exitCode);
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

void ParseCommandLine()
{
    int argc = __argc;
    char** argv = __argv;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        size_t colon = a.find(':');
        if (colon == std::string::npos) continue;
        std::string k = a.substr(0, colon);
        std::string v = a.substr(colon + 1);
        if (k == "record") g_config.recordPath = v;
        if (k == "key") g_config.key = v;
        if (k == "rssi") g_config.rssi = atoi(v.c_str());
        if (k == "state") g_config.state = atoi(v.c_str());
        if (k == "id") g_config.id = v;
        if (k == "passwd") g_config.passwd = v;
        if (k == "mcookie") g_config.mcookie = v;
        if (k == "ccookie") g_config.ccookie = v;
        if (k == "authfail") g_config.authFail = v;
        if (k == "exitcode") g_config.exitCode = atoi(v.c_str());
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInst, HINSTANCE, LPSTR, int)
{
    ParseCommandLine();
    g_connectedSince = GetTickCount();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInst;
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) return 2;
    g_hWnd = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, hInst, NULL);
    if (!g_hWnd) return 3;
    Record("STARTED|window=" + Hex(g_hWnd));
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Record("EXITED");
    return (int)msg.wParam;
}
