// The connection-status widget hosted in its own process, as the container
// hosts it: it comes up from the widget table by its GUID, takes hostile
// copy-data from this foreign process without a fatal exception (the host
// records even the ones the platform swallows), and closing it ends both
// of its threads and the process. A widget the container seeds into
// ExecutingWidgets ("save:") comes back at its place on "setting:", once,
// and when it was restarted before anyone logged in, the login that the
// launcher announces later makes it ask the stand-in portal for that user's
// usage.
#include "TestSupport.h"
#include "WclOwners.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kRowId[] = "{1CF1FF6F-7875-4ba7-AA89-E7A25D5283C6}";

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK OnTopWindow(HWND h, LPARAM lp)
{
    Search* p = reinterpret_cast<Search*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == p->pid && (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED) && IsWindowVisible(h)) {
        p->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND FindWidgetWindow(DWORD pid)
{
    Search s = {pid, NULL};
    EnumWindows(&OnTopWindow, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

TEST(ConnStatusHost, HostileCopyDataThenCloseEndsTheProcess)
{
    std::string dir = testsupport::ScratchDir("connstatus-host");
    std::string fatal = dir + "\\fatal.log";
    SetEnvironmentVariableA("NAVREL_FATAL_LOG", fatal.c_str());
    testsupport::PeerProcess host;
    bool started = host.Start("Perchbox.exe", std::string("name:XCM위젯/id:") + kRowId + "/myid:", dir);
    SetEnvironmentVariableA("NAVREL_FATAL_LOG", nullptr);
    ASSERT_TRUE(started);
    HWND widget = NULL;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (widget = FindWidgetWindow(host.Pid())) != NULL; }, 15000));
    RECT rc;
    GetWindowRect(widget, &rc);
    EXPECT_EQ(305, rc.right - rc.left);
    EXPECT_EQ(239, rc.bottom - rc.top);

    testsupport::RecordingWindow stray;
    std::vector<BYTE> garbage(100000, 0xA5);
    for (DWORD size : {1u, 7u, 64u, 65536u, 100000u}) {
        COPYDATASTRUCT cds = {0x401, size, garbage.data()};
        DWORD_PTR result = 0;
        SendMessageTimeoutA(widget, WM_COPYDATA, (WPARAM)stray.Hwnd(), (LPARAM)&cds, SMTO_NORMAL, 5000, &result);
        SendMessageTimeoutA(widget, WM_COPYDATA, (WPARAM)widget, (LPARAM)&cds, SMTO_NORMAL, 5000, &result);
    }
    // Forged replies and manager data: the widget frees only what it made.
    PostMessageA(widget, WM_APP + 1, 100, 0x12345678);
    PostMessageA(widget, WM_USER + 2, 0, 0x12345678);
    EXPECT_TRUE(IsWindow(widget));

    PostMessageA(widget, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, host.Wait(15000));
    EXPECT_EQ("", testsupport::ReadFileText(fatal));
}

// A program folder of its own: the container and the libraries beside it.
std::string InstallContainer(const std::string& name)
{
    char full[MAX_PATH] = {};
    GetFullPathNameA(testsupport::ScratchDir(name).c_str(), MAX_PATH, full, nullptr);
    std::string app = full;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((testsupport::BinDir() + "\\*.dll").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            CopyFileA((testsupport::BinDir() + "\\" + fd.cFileName).c_str(), (app + "\\" + fd.cFileName).c_str(),
                      FALSE);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    CopyFileA((testsupport::BinDir() + "\\Perchbox.exe").c_str(), (app + "\\Perchbox.exe").c_str(), FALSE);
    return app;
}

std::vector<std::string> SavedWidgets(const std::string& app)
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((app + "\\ExecutingWidgets\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return files;
}

TEST(ConnStatusHost, SeededWidgetComesBackAtItsSavedPlace)
{
    const std::string app = InstallContainer("connstatus-seed");
    const std::string exe = app + "\\Perchbox.exe";
    // Without a place there is nothing to save.
    for (const char* bad : {"save:XCM위젯/x:200", "save:/x:1/y:2", "save:XCM위젯/x:two/y:3"}) {
        testsupport::PeerProcess seed;
        ASSERT_TRUE(seed.Start(exe, bad, app));
        EXPECT_EQ(2, seed.Wait(15000)) << bad;
    }
    EXPECT_TRUE(SavedWidgets(app).empty());

    testsupport::PeerProcess seed;
    ASSERT_TRUE(seed.Start(exe, std::string("save:XCM위젯/id:") + kRowId + "/x:200/y:300", app));
    ASSERT_EQ(0, seed.Wait(15000));
    std::vector<std::string> saved = SavedWidgets(app);
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ(0u, saved[0].find("XCM위젯_"));
    const std::string text = testsupport::ReadFileText(app + "\\ExecutingWidgets\\" + saved[0]);
    EXPECT_EQ(0u, text.find(std::string("name=XCM위젯\r\nid=") + kRowId + "\r\nstate="));

    // Restarted as the launcher restarts saved widgets.
    testsupport::PeerProcess host;
    ASSERT_TRUE(host.Start(exe, "setting:" + saved[0] + "/myid:", app));
    HWND widget = NULL;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (widget = FindWidgetWindow(host.Pid())) != NULL; }, 15000));
    RECT rc = {};
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            GetWindowRect(widget, &rc);
            return rc.left == 200 && rc.top == 300;
        },
        15000))
        << rc.left << "," << rc.top;
    EXPECT_EQ(305, rc.right - rc.left);
    EXPECT_EQ(239, rc.bottom - rc.top);

    // The launcher restarts the folder again after a required login: the
    // saved widget that runs already is not started a second time.
    testsupport::PeerProcess twice;
    ASSERT_TRUE(twice.Start(exe, "setting:" + saved[0] + "/myid:tester", app));
    EXPECT_EQ(0, twice.Wait(15000));
    EXPECT_TRUE(IsWindow(widget));

    PostMessageA(widget, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, host.Wait(15000));
}

// What the launcher does at a login: the user id into the shared memory,
// which it keeps, then the login state to the container's window.
bool WriteSharedUserId(CScopedHandle* pMap, const char* pszUserId)
{
    pMap->Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024,
                                   "/SHARED_MEM/Launcher/Widget"));
    if (!pMap->IsValid()) return false;
    char* pView = static_cast<char*>(MapViewOfFile(pMap->Get(), FILE_MAP_WRITE, 0, 0, 1024));
    if (!pView) return false;
    memset(pView, 0, 1024);
    lstrcpynA(pView, pszUserId, 1024);
    UnmapViewOfFile(pView);
    return true;
}

bool AnnounceLogin(DWORD pidContainer)
{
    HWND container = NULL;
    while ((container = FindWindowExA(NULL, container, "PerchboxContainer", NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(container, &owner);
        if (owner == pidContainer) break;
    }
    return container && PostMessageA(container, RegisterWindowMessageA("Manager_Widget_Msg"), 3, 1) != FALSE;
}

std::string RecordedBody(const std::string& dir, int n)
{
    char name[32];
    sprintf(name, "\\%04d-80.body", n);
    return testsupport::ReadFileText(dir + name);
}

TEST(ConnStatusHost, AWidgetRestartedBeforeTheLoginAsksForTheUsageOfTheUserWhoLogsIn)
{
    testsupport::ScopedRegistryTree settings(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget");
    const std::string record = testsupport::ScratchDir("connstatus-login-portal");
    testsupport::PeerProcess portal;
    ASSERT_TRUE(portal.Start("NavrelPortal.exe", "--record \"" + record + "\""));
    ASSERT_TRUE(testsupport::WaitForWindow("NavrelPortal", nullptr, 15000));

    const std::string app = InstallContainer("connstatus-login");
    const std::string exe = app + "\\Perchbox.exe";
    testsupport::PeerProcess seed;
    ASSERT_TRUE(seed.Start(exe, std::string("save:XCM위젯/id:") + kRowId + "/x:200/y:300", app));
    ASSERT_EQ(0, seed.Wait(15000));
    std::vector<std::string> saved = SavedWidgets(app);
    ASSERT_EQ(1u, saved.size());

    // The launcher restarts saved widgets at the bar's creation, before its
    // login: nobody to ask the usage for yet.
    testsupport::PeerProcess host;
    ASSERT_TRUE(host.Start(exe, "setting:" + saved[0] + "/myid:", app));
    HWND widget = NULL;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (widget = FindWidgetWindow(host.Pid())) != NULL; }, 15000));

    CScopedHandle shared;
    ASSERT_TRUE(WriteSharedUserId(&shared, "나중사용자"));
    ASSERT_TRUE(AnnounceLogin(host.Pid()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !RecordedBody(record, 1).empty(); }, 15000))
        << "no usage request after the login";
    const std::string body = RecordedBody(record, 1);
    EXPECT_NE(std::string::npos, body.find("PULL_REQ_XCM")) << body;
    EXPECT_NE(std::string::npos, body.find("나중사용자")) << body;

    PostMessageA(widget, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, host.Wait(15000));
}

}  // namespace
