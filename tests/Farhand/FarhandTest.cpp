// The bridge library as the launcher uses it: loaded by full path, the export
// found by name, called, unloaded, with the installer's key in the registry
// of the test prefix and the stand-in agent in a scratch folder.
#include <gtest/gtest.h>

#include "Farhand.h"
#include "TestSupport.h"

#include <shlobj.h>

#include <string>

using testsupport::BinDir;
using testsupport::FileExists;
using testsupport::RegWriteBinary;
using testsupport::RegWriteDword;
using testsupport::RegWriteString;
using testsupport::ScopedRegistryTree;
using testsupport::ScratchDir;
using testsupport::WaitForLine;

namespace {

class Bridge {
public:
    Bridge() : m_hModule(LoadLibraryA((BinDir() + "\\Farhand.dll").c_str())) {}
    ~Bridge()
    {
        if (m_hModule) FreeLibrary(m_hModule);
    }
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;
    HMODULE Module() const { return m_hModule; }
    int Execute() const
    {
        PFN_EXECUTEDESKREACH pfn = (PFN_EXECUTEDESKREACH)GetProcAddress(m_hModule, "ExecuteDeskreach");
        return pfn ? pfn() : -100;
    }

private:
    HMODULE m_hModule;
};

// A folder with the stand-in agent in it (or without, or with a file of the
// agent's name that is no program).
enum AgentKind { kNoAgent, kAgent, kNotAProgram };

std::string AgentFolder(const std::string& name, AgentKind kind)
{
    std::string dir = ScratchDir(name);
    std::string agent = dir + "\\" DESKREACH_PROGRAM;
    if (kind == kAgent) CopyFileA((BinDir() + "\\DeskreachAgent.exe").c_str(), agent.c_str(), FALSE);
    if (kind == kNotAProgram) testsupport::WriteFileText(agent, "not a program");
    return dir;
}

}  // namespace

TEST(FarhandExport, IsExportedByNameAtOrdinalOne)
{
    Bridge bridge;
    ASSERT_NE(nullptr, bridge.Module());
    FARPROC byName = GetProcAddress(bridge.Module(), "ExecuteDeskreach");
    EXPECT_NE(nullptr, byName);
    EXPECT_EQ(byName, GetProcAddress(bridge.Module(), MAKEINTRESOURCEA(1)));
}

// Every way the installer's value can be, and what the launcher is told.
TEST(FarhandExecute, ResultFollowsTheInstallersValue)
{
    enum ValueKind { kNoKey, kNoValue, kText, kTextWithoutZero, kDword, kBinaryText };
    struct Case {
        const char* name;
        ValueKind value;
        AgentKind agent;
        const char* suffix;  // appended to the folder in the value
        int padTo;           // the folder is padded with "\x" parts to this length
        int expected;
        bool starts;
    };
    const Case cases[] = {
        {"no key", kNoKey, kAgent, "", 0, -1, false},
        {"no value", kNoValue, kAgent, "", 0, -1, false},
        {"a DWORD value", kDword, kAgent, "", 0, -1, false},
        {"text stored as binary", kBinaryText, kAgent, "", 0, -1, false},
        {"a good folder", kText, kAgent, "", 0, 1, true},
        {"a good folder stored without its zero", kTextWithoutZero, kAgent, "", 0, 1, true},
        {"one trailing backslash", kText, kAgent, "\\", 0, 1, true},
        {"no agent in the folder", kText, kNoAgent, "", 0, -1, false},
        {"a folder that does not exist", kText, kAgent, "\\missing", 0, -1, false},
        {"the agent's path just fits", kText, kAgent, "", 240, 1, true},
        {"the agent's path would not fit", kText, kAgent, "", 241, -1, false},
        {"the agent cannot be started", kText, kNotAProgram, "", 0, 0, false},
    };
    // The agent logs beside itself.
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, DESKREACH_KEY);
        std::string dir = AgentFolder("farhand", c.agent);
        std::string folder = dir + c.suffix;
        if (c.padTo > 0) {
            // Real nested folders, so only the length can make it fail.
            while ((int)folder.size() < c.padTo - 3) folder += "\\x";
            folder += "\\" + std::string(c.padTo - folder.size() - 1, 'z');
            SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
            CopyFileA((dir + "\\" DESKREACH_PROGRAM).c_str(), (folder + "\\" DESKREACH_PROGRAM).c_str(), FALSE);
        }
        std::string log = (c.padTo > 0 ? folder : dir) + "\\DeskreachAgent.log";
        switch (c.value) {
        case kNoKey:
            break;
        case kNoValue:
            ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, DESKREACH_KEY, "Other", folder));
            break;
        case kText:
            ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, DESKREACH_KEY, DESKREACH_VALUE, folder));
            break;
        case kTextWithoutZero:
            // Bytes after the text in the read buffer must not become part of the path.
            ASSERT_TRUE(RegWriteBinary(HKEY_LOCAL_MACHINE, DESKREACH_KEY, DESKREACH_VALUE, folder.data(),
                                       (DWORD)folder.size(), REG_SZ));
            break;
        case kDword:
            ASSERT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, DESKREACH_KEY, DESKREACH_VALUE, 0x5C3A43));
            break;
        case kBinaryText:
            ASSERT_TRUE(RegWriteBinary(HKEY_LOCAL_MACHINE, DESKREACH_KEY, DESKREACH_VALUE, folder.c_str(),
                                       (DWORD)folder.size() + 1));
            break;
        }
        Bridge bridge;
        ASSERT_NE(nullptr, bridge.Module());
        EXPECT_EQ(c.expected, bridge.Execute());
        if (c.starts) {
            EXPECT_TRUE(WaitForLine(log, " -u", 10000)) << testsupport::ReadFileText(log);
        } else {
            EXPECT_FALSE(FileExists(log));
        }
    }
}
