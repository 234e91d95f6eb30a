// Stand-in for the widget container. The launcher starts it from its own
// folder, one process per widget, with one of two command lines (code page
// 949; any field may be empty; fields never hold '/'):
//   vexo name:<widget name>/id:<widget GUID>/myid:<portal user id>
//   vexo setting:<file in ExecutingWidgets>/myid:<portal user id>
// and a third that no launcher uses: it seeds a saved widget for a run that
// is to look like a returning user's (scripts/run):
//   vexo save:<widget name>/id:<widget GUID>/x:<left>/y:<top>
// which creates the widget as for "name:", moves it to (x, y), writes it
// into ExecutingWidgets exactly as at the launcher's closing, and ends
// without reporting to any launcher.
// Otherwise it then
//   - loads VexoWidget.dll from its own folder and hosts the widget it makes
//     (LibraryWidget.cpp); for a widget of the library's table whose class
//     is not built yet, or without the library, a plain window titled with
//     the widget's name (PlainWidget.cpp); a widget the library does not
//     know starts nothing (exit code 2, the reason in the log);
//   - creates a hidden top-level container window;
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
// A saved widget that another container already runs is not started twice
// (exit code 0 without a widget).
// Exit code 0, or 2 when the command line or the saved file cannot be used
// or the widget library knows no widget of that name or identifier.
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
//   PERCHBOX_TEST_WIDGET=f    a library of its folder loaded beside the
//                             widget library (gives a table row a class)
//   NAVREL_FATAL_LOG=path     every fatal exception is written there, also
//                             the ones the platform swallows in a window
//                             procedure reached from another process
#include "ContainerProtocol.h"
#include "ContainerWindow.h"
#include "FatalException.h"
#include "HostedWidget.h"
#include "PeerLog.h"
#include "WclOwners.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

// The class library's loop: each message is offered to the widget's
// pre-translation (its context menu, its keys) before it is dispatched.
void RunLoop(IHostedWidget* pWidget)
{
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) return;
        // Not the end: another process can cause a failed receive, and
        // ending here would let it end the widget.
        if (got == -1) continue;
        if (pWidget->PreTranslate(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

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

bool IntField(const std::string& fields, const char* key, int* value)
{
    std::string text;
    if (!Field(fields, key, &text) || text.empty()) return false;
    char* end = nullptr;
    long n = strtol(text.c_str(), &end, 10);
    if (*end || n < -32768 || n > 32767) return false;
    *value = (int)n;
    return true;
}

bool ReadSavedWidget(const std::string& file, ContainerOptions* options, std::string* state)
{
    if (file.empty() || file.find('\\') != std::string::npos || file.find("..") != std::string::npos) return false;
    std::string path = CContainerWindow::ExecutingFolder() + file;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    // A library widget's state is a record of some thousand characters: a
    // line is read whole, whatever its length.
    std::string text;
    char chunk[1024];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    fclose(f);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.compare(0, 5, "name=") == 0)
            options->name = line.substr(5);
        else if (line.compare(0, 3, "id=") == 0)
            options->identifier = line.substr(3);
        else if (line.compare(0, 6, "state=") == 0)
            *state = line.substr(6);
        start = end + 1;
    }
    return !options->name.empty();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    testsupport::WriteFatalExceptionsToEnvironmentLog();
    const std::string args = Arguments(GetCommandLineA());
    PeerLog("start cmd=%s", args.c_str());

    ContainerOptions options;
    options.holdEventMs = EnvInt("PERCHBOX_HOLD_EVENT_MS");
    options.reportDelayMs = EnvInt("PERCHBOX_REPORT_DELAY_MS");
    options.malformed = EnvText("PERCHBOX_MALFORMED");
    Field(args, "myid", &options.userId);

    std::string state;
    std::string file;
    CScopedHandle claim;
    bool bSave = false;
    int xSave = 0, ySave = 0;
    if (Field(args, "save", &options.name)) {
        bSave = !options.name.empty() && IntField(args, "x", &xSave) && IntField(args, "y", &ySave);
        if (!bSave) {
            PeerLog("bad save command line");
            return 2;
        }
        Field(args, "id", &options.identifier);
    } else if (Field(args, "setting", &file)) {
        if (!ReadSavedWidget(file, &options, &state)) {
            PeerLog("setting unreadable: %s", file.c_str());
            return 2;
        }
        // A saved widget runs once: the launcher restarts the folder at the
        // bar's creation and again after a required login, while the first
        // containers still run. The claim ends with this process.
        claim.Reset(CreateMutexA(nullptr, FALSE, ("PerchboxSaved:" + file).c_str()));
        if (claim.IsValid() && GetLastError() == ERROR_ALREADY_EXISTS) {
            PeerLog("setting %s already running", file.c_str());
            return 0;
        }
    } else if (!Field(args, "name", &options.name) || options.name.empty()) {
        PeerLog("bad command line");
        return 2;
    } else {
        Field(args, "id", &options.identifier);
    }

    std::string why;
    std::unique_ptr<IHostedWidget> widget(CreateHostedWidget(options.name.c_str(), options.identifier.c_str(), &why));
    if (!widget) {
        PeerLog("not started (name %s, id %s): %s", options.name.c_str(), options.identifier.c_str(), why.c_str());
        return 2;
    }
    widget->SetID(options.userId.c_str());
    if (!state.empty()) widget->LoadSetting(state);

    CContainerWindow container(widget.get(), options);
    if (!container.Create() || !widget->CreateWidget(container.GetHwnd())) {
        PeerLog("windows not created");
        return 2;
    }
    if (bSave) {
        SetWindowPos(widget->GetHwnd(), nullptr, xSave, ySave, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        std::string saved = container.SaveToExecutingFolder();
        PeerLog("seeded %s", saved.empty() ? "(failed)" : saved.c_str());
        widget->DestroyWidget();
        return saved.empty() ? 2 : 0;
    }
    PeerLog("widget name=%s id=%s myid=%s hwnd=%lu container=%lu", options.name.c_str(), options.identifier.c_str(),
            options.userId.c_str(), (unsigned long)WindowToField(widget->GetHwnd()),
            (unsigned long)WindowToField(container.GetHwnd()));
    container.ReportStarted();

    RunLoop(widget.get());
    if (!container.EndedByLauncher()) container.ReportEnded();
    widget->DestroyWidget();
    PeerLog("end");
    return 0;
}
