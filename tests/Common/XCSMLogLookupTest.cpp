// The diagnostic-log holder against the stand-in sink (and its build without
// one entry), and the system look-ups against the real registry of the
// prefix and a fixture adapter list.
#include "SystemLookup.h"
#include "TellholdClient.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary so that the CR LF ending each log line survives for exact comparison. A file
// that cannot be opened gives an empty string, which is how the test below proves that nothing was
// logged.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path.c_str(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string ModulePath(HMODULE h)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(h, path, MAX_PATH);
    return path;
}

class LogFile {
public:
    // The path goes through the process environment, so a child started while this object lives
    // inherits the same log file. The destructor removes the variable again, so two of these must
    // not overlap.
    explicit LogFile(const char* name) : m_path(testsupport::ScratchDir(name) + "\\tellhold.txt")
    {
        SetEnvironmentVariableA("TELLHOLD_LOG", m_path.c_str());
    }
    ~LogFile() { SetEnvironmentVariableA("TELLHOLD_LOG", nullptr); }
    std::string Text() const { return ReadFile(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// WaitForMultipleObjects takes at most 64 handles, so this number must stay within that limit.
const int kRaceThreads = 16;

// Each thread writes only the slot of its own index, so the array needs no lock. The slots are
// read after the wait for the threads.
struct RaceShared {
    HANDLE go;
    CTellholdClient* seen[kRaceThreads];
};

struct RaceArg {
    RaceShared* s;
    int i;
};

DWORD WINAPI RaceThread(LPVOID p)
{
    RaceArg* a = static_cast<RaceArg*>(p);
    WaitForSingleObject(a->s->go, INFINITE);
    char tag[32];
    // _snprintf adds no terminating zero when the text fills the buffer, hence the explicit one
    // after it.
    _snprintf(tag, sizeof(tag), "thread-%d", a->i);
    tag[sizeof(tag) - 1] = 0;
    // Log comes before Instance, so the contested first use goes through the logging call, and
    // Instance then reports which holder this thread got.
    CTellholdClient::Log("race", "race.cpp", a->i, tag, "", a->i);
    a->s->seen[a->i] = CTellholdClient::Instance();
    return 0;
}

}  // namespace

TEST(Tellhold, LoadsTheSinkBesideTheModuleAndPassesEveryArgument)
{
    LogFile log("tellhold-full");
    // The current folder holds the other build: a bare name would find it.
    char oldDir[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, oldDir);
    SetCurrentDirectoryA((testsupport::BinDir() + "\\tellhold-partial").c_str());
    CTellholdClient client;
    // The folder is restored right after construction, so the load under test has to happen in the
    // constructor.
    SetCurrentDirectoryA(oldDir);

    ASSERT_TRUE(client.IsReady());
    EXPECT_STRCASEEQ((testsupport::BinDir() + "\\Tellhold.dll").c_str(), ModulePath(client.Module()).c_str());
    EXPECT_NE(nullptr, client.m_pfnSendException);
    client.Write("MainDlg", "WidgetManager\\MainDlg", 77, "등록 요청후 Waiting...", "text", 3);
    char expected[256];
    _snprintf(expected, sizeof(expected), "MSG|%lu|MainDlg|WidgetManager\\MainDlg|77|등록 요청후 Waiting...|text|3\r\n",
              GetCurrentProcessId());
    // Comparing the whole file also proves that one call writes one line and that loading the sink
    // writes none.
    EXPECT_EQ(expected, log.Text());
}

TEST(Tellhold, WithoutBothEntriesOrWithoutTheLibraryNothingIsLogged)
{
    LogFile log("tellhold-partial");
    std::string partial = testsupport::BinDir() + "\\tellhold-partial";
    std::string empty = testsupport::ScratchDir("tellhold-none");
    for (const std::string& folder : {partial, empty}) {
        SCOPED_TRACE(folder);
        CTellholdClient client(folder.c_str());
        EXPECT_FALSE(client.IsReady());
        EXPECT_EQ(nullptr, client.Module());
        EXPECT_EQ(nullptr, client.m_pfnSendMessage);
        // Write must be harmless on a holder that is not ready; the empty log at the end covers
        // this call for both folders.
        client.Write("s", "f", 1, "t", "x", 0);
    }
    EXPECT_EQ(nullptr, GetModuleHandleA((partial + "\\Tellhold.dll").c_str())) << "the partial sink stayed loaded";
    EXPECT_EQ("", log.Text());
}

// The first use of the holder by many threads at once must create one
// holder. Only a fresh process can show that, so the test runs itself again
// with only this case and a marker in its environment.
TEST(Tellhold, FirstUseFromManyThreadsCreatesOneHolder)
{
    char marker[8] = {};
    // This branch runs in the child, where the marker is set. It returns before the parent's part,
    // so the child starts no further process.
    if (GetEnvironmentVariableA("XCSM_FIRST_USE_CHILD", marker, sizeof(marker)) > 0) {
        RaceShared shared = {};
        // A manual-reset event stays signalled, so one SetEvent releases all the waiting threads
        // together, and a thread that arrives late passes straight through.
        shared.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        RaceArg args[kRaceThreads];
        HANDLE threads[kRaceThreads];
        for (int i = 0; i < kRaceThreads; ++i) {
            args[i] = {&shared, i};
            threads[i] = CreateThread(nullptr, 0, RaceThread, &args[i], 0, nullptr);
        }
        SetEvent(shared.go);
        WaitForMultipleObjects(kRaceThreads, threads, TRUE, 10000);
        for (int i = 0; i < kRaceThreads; ++i) {
            CloseHandle(threads[i]);
            // The slots start as null, so a thread that did not finish within the ten seconds
            // shows up here.
            ASSERT_NE(nullptr, shared.seen[i]);
            EXPECT_EQ(shared.seen[0], shared.seen[i]);
        }
        CloseHandle(shared.go);
        return;
    }
    LogFile log("tellhold-race");
    SetEnvironmentVariableA("XCSM_FIRST_USE_CHILD", "1");
    testsupport::PeerProcess child;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    ASSERT_TRUE(child.Start(self, "--gtest_filter=Tellhold.FirstUseFromManyThreadsCreatesOneHolder"));
    SetEnvironmentVariableA("XCSM_FIRST_USE_CHILD", nullptr);
    // A failed expectation in the child makes its exit code non-zero, which is how its result
    // reaches this process.
    EXPECT_EQ(0, child.Wait(60000));
    std::string text = log.Text();
    for (int i = 0; i < kRaceThreads; ++i) {
        // The bars on both sides keep thread-1 from being found inside thread-10.
        std::string tag = "|thread-" + std::to_string(i) + "|";
        EXPECT_NE(std::string::npos, text.find(tag)) << tag;
    }
}

TEST(SystemLookup, BrowserPathFromTheSetupKey)
{
    const char* key = "SOFTWARE\\Microsoft\\IE Setup\\Setup";
    testsupport::ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, key);
    EXPECT_EQ(nullptr, FindInternetExplorer());

    char programFiles[MAX_PATH] = {};
    ExpandEnvironmentStringsA("%ProgramFiles%", programFiles, MAX_PATH);
    // An unknown variable is left unexpanded, so a leading percent sign would mean the expected
    // path below is worthless.
    ASSERT_NE('%', programFiles[0]);
    // The long rows sit on the MAX_PATH limit of 260. With 243 letters the path is 3 + 243 + 13 =
    // 259 characters plus its zero, which just fits; with 244 it needs 261 and the result is NULL.
    struct {
        std::string value;
        DWORD type;
        std::string expected;  // empty: NULL
    } rows[] = {
        {"%ProgramFiles%\\Internet Explorer", REG_EXPAND_SZ,
         std::string(programFiles) + "\\Internet Explorer\\iexplore.exe"},
        {"C:\\Browser", REG_SZ, "C:\\Browser\\iexplore.exe"},
        // The suite's own way of storing a text: its bytes as a multi-string.
        {"C:\\Multi", REG_MULTI_SZ, "C:\\Multi\\iexplore.exe"},
        {"C:\\" + std::string(243, 'a'), REG_SZ, "C:\\" + std::string(243, 'a') + "\\iexplore.exe"},
        {"C:\\" + std::string(244, 'a'), REG_SZ, ""},
        {"C:\\" + std::string(300, 'a'), REG_SZ, ""},
        {"C:\\Browser", REG_DWORD, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // For this row the text serves only as the trace label; the stored value is the number 5.
        if (row.type == REG_DWORD) {
            ASSERT_TRUE(testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, key, "Path", 5));
        } else {
            ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, key, "Path", row.value, row.type));
        }
        const char* path = FindInternetExplorer();
        if (row.expected.empty()) {
            EXPECT_EQ(nullptr, path);
        } else {
            ASSERT_NE(nullptr, path);
            EXPECT_EQ(row.expected, path);
        }
    }
}

TEST(SystemLookup, MacAndIpFromAnAdapterList)
{
    IP_ADAPTER_INFO a[3] = {};
    a[0].Next = &a[1];
    a[0].AddressLength = 6;
    BYTE mac0[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    memcpy(a[0].Address, mac0, 6);
    strcpy(a[0].IpAddressList.IpAddress.String, "10.0.0.7");
    IP_ADDR_STRING second = {};
    strcpy(second.IpAddress.String, "0.0.0.0");
    a[0].IpAddressList.Next = &second;
    a[1].AddressLength = 6;
    BYTE mac1[] = {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0xFF};
    memcpy(a[1].Address, mac1, 6);
    strcpy(a[1].IpAddressList.IpAddress.String, "0.0.0.0");

    CString mac = "unchanged", ip = "unchanged";
    GetMacIpFromAdapters(&a[0], &mac, &ip);
    EXPECT_STREQ("aa-bb-cc-01-02-ff", (LPCSTR)mac);
    EXPECT_STREQ("10.0.0.7", (LPCSTR)ip);

    // An adapter without address bytes leaves an empty MAC; its address counts.
    a[1].Next = &a[2];
    a[2].AddressLength = 0;
    strcpy(a[2].IpAddressList.IpAddress.String, "192.168.1.9");
    GetMacIpFromAdapters(&a[0], &mac, &ip);
    EXPECT_STREQ("", (LPCSTR)mac);
    EXPECT_STREQ("192.168.1.9", (LPCSTR)ip);

    // No adapter at all: both stay.
    mac = "m";
    ip = "i";
    GetMacIpFromAdapters(nullptr, &mac, &ip);
    EXPECT_STREQ("m", (LPCSTR)mac);
    EXPECT_STREQ("i", (LPCSTR)ip);
}

TEST(SystemLookup, RealAdaptersGiveAWellFormedMac)
{
    // The marker text tells an untouched result from a written one, so a machine without adapters
    // passes too.
    CString mac = "none", ip = "none";
    GetLocalMacIp(&mac, &ip);
    if (mac != "none" && !mac.IsEmpty()) {
        // Six bytes of two digits and five dashes make 17 characters, with the dashes at 2, 5, 8,
        // 11 and 14.
        EXPECT_EQ(17, mac.GetLength()) << (LPCSTR)mac;
        for (int i = 2; i < mac.GetLength(); i += 3) EXPECT_EQ('-', mac[i]);
    }
    EXPECT_STRNE("0.0.0.0", (LPCSTR)ip);
}
