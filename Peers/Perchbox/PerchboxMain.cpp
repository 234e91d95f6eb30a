// Stand-in for the widget container. The launcher starts it from its own
// folder, one process per widget, with one of two command lines (code page
// 949; any field may be empty; fields never hold '/'):
//   vexo name:<widget name>/id:<widget GUID>/myid:<portal user id>
//   vexo setting:<file in ExecutingWidgets>/myid:<portal user id>
// It then
//   - creates a hidden top-level container window and a plain widget window
//     titled with the widget's name (HostedWidget.h, PlainWidget.cpp);
//   - sends WM_COPYDATA to the window titled "Navrel Launcher": 1 (started)
//     with a 532-byte record (its process id as the widget id, bNeedLogin
//     for "XCM위젯", "날씨위젯" and "X-Media위젯") once the widget exists,
//     2 (ended) when the widget is closed, 3 with the widget's name when the
//     widget asks to close all of its kind (WM_COMMAND 8008 to the widget);
//   - takes code 4 (the running count, 4 bytes) on its container window;
//   - on "Manager_Widget_Msg" wParam 3, lParam 1 reads the user id from
//     "/SHARED_MEM/Launcher/Widget" while it holds "WIDGET_<pid>_EVENT";
//   - on wParam 2 writes ExecutingWidgets\<name>_<pid> beside itself
//     ("name=", "id=" and "state=" lines; read back by "setting:") and ends;
//   - on WM_COMMAND 8000 to the widget starts a new container for the same
//     widget.
// Exit code 0, or 2 when the command line or the saved file cannot be used.
// Environment variables (a test sets them before it starts the launcher or
// the registry; the containers inherit them):
//   PERCHBOX_LOG=1            log every message taken or sent, one line each,
//                             to Perchbox.log in NAVREL_PEER_LOG_DIR (beside
//                             the program when not set)
//   PERCHBOX_HOLD_EVENT_MS=N  keep the widget's event N ms after a login
//                             broadcast before reading; -1: hold it for ever
//   PERCHBOX_REPORT_DELAY_MS=N  wait N ms before the started report
//   PERCHBOX_MALFORMED=a,b    malformed reports first: short, long, noterm,
//                             kind, closeempty, closelong, closeunterminated
#include "ContainerProtocol.h"
#include "ContainerWindow.h"
#include "HostedWidget.h"
#include "PeerLog.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

std::string EnvText(const char* name)
{
    char value[256] = {};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
    if (n == 0 || n >= sizeof(value)) return std::string();
    return value;
}

int EnvInt(const char* name)
{
    std::string text = EnvText(name);
    return text.empty() ? 0 : atoi(text.c_str());
}

// The value of "key:" in the '/'-separated fields, and whether it was there.
bool Field(const std::string& fields, const char* key, std::string* value)
{
    const std::string prefix = std::string(key) + ":";
    size_t start = 0;
    while (start <= fields.size()) {
        size_t slash = fields.find('/', start);
        if (slash == std::string::npos) slash = fields.size();
        std::string part = fields.substr(start, slash - start);
        if (part.compare(0, prefix.size(), prefix) == 0) {
            *value = part.substr(prefix.size());
            return true;
        }
        start = slash + 1;
    }
    return false;
}

// Everything after the program word ("vexo" or a quoted path).
std::string Arguments(const char* cmd)
{
    const char* p = cmd ? cmd : "";
    while (*p == ' ') ++p;
    if (*p == '"') {
        const char* q = strchr(p + 1, '"');
        p = q ? q + 1 : p + strlen(p);
    } else {
        while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    return p;
}

bool ReadSavedWidget(const std::string& file, ContainerOptions* options, std::string* state)
{
    if (file.empty() || file.find('\\') != std::string::npos || file.find("..") != std::string::npos) return false;
    std::string path = CContainerWindow::ExecutingFolder() + file;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char line[700];
    while (fgets(line, sizeof(line), f)) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, "name=", 5) == 0) options->name = line + 5;
        else if (strncmp(line, "id=", 3) == 0) options->identifier = line + 3;
        else if (strncmp(line, "state=", 6) == 0) *state = line + 6;
    }
    fclose(f);
    return !options->name.empty();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::string args = Arguments(GetCommandLineA());
    PeerLog("start cmd=%s", args.c_str());

    ContainerOptions options;
    options.holdEventMs = EnvInt("PERCHBOX_HOLD_EVENT_MS");
    options.reportDelayMs = EnvInt("PERCHBOX_REPORT_DELAY_MS");
    options.malformed = EnvText("PERCHBOX_MALFORMED");
    Field(args, "myid", &options.userId);

    std::string state;
    std::string file;
    if (Field(args, "setting", &file)) {
        if (!ReadSavedWidget(file, &options, &state)) {
            PeerLog("setting unreadable: %s", file.c_str());
            return 2;
        }
    } else if (!Field(args, "name", &options.name) || options.name.empty()) {
        PeerLog("bad command line");
        return 2;
    } else {
        Field(args, "id", &options.identifier);
    }

    std::unique_ptr<IHostedWidget> widget(CreateHostedWidget(options.name.c_str(), options.identifier.c_str()));
    if (!widget) {
        PeerLog("no widget named %s", options.name.c_str());
        return 2;
    }
    widget->SetID(options.userId.c_str());
    if (!state.empty()) widget->LoadSetting(state);

    CContainerWindow container(widget.get(), options);
    if (!container.Create() || !widget->CreateWidget(container.GetHwnd())) {
        PeerLog("windows not created");
        return 2;
    }
    PeerLog("widget name=%s id=%s myid=%s hwnd=%lu container=%lu", options.name.c_str(), options.identifier.c_str(),
            options.userId.c_str(), (unsigned long)WindowToField(widget->GetHwnd()),
            (unsigned long)WindowToField(container.GetHwnd()));
    container.ReportStarted();

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (!container.EndedByLauncher()) container.ReportEnded();
    widget->DestroyWidget();
    PeerLog("end");
    return 0;
}
