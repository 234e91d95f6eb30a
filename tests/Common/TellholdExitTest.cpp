// The log holder's clean-up at exit while other threads still log: it must
// never free the holder, nor unload the sink, under a writer. A program of
// its own, since the clean-up ends logging for the rest of the process.
#include <gtest/gtest.h>

#include "TellholdClient.h"
#include "TestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(TellholdExit, CleanUpWaitsForTheWritersAndLoggingEndsQuietly)
{
    const std::string log = testsupport::ScratchDir("tellhold-exit") + "\\Tellhold.log";
    SetEnvironmentVariableA("TELLHOLD_LOG", log.c_str());
    CTellholdClient::Log("TellholdExit", "tests\\TellholdExit", __LINE__, "first line", "", 0);
    ASSERT_NE(nullptr, CTellholdClient::Instance());
    ASSERT_TRUE(CTellholdClient::Instance()->IsReady()) << "Tellhold.dll next to the test program";

    std::atomic<bool> stop{false};
    std::atomic<long> lines{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&, i] {
            while (!stop) {
                CTellholdClient::Log("TellholdExit", "tests\\TellholdExit", __LINE__, "writer", "", i);
                ++lines;
            }
        });
    }
    // The writers are under way before the clean-up runs.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return lines > 200; }, 10000));
    DestroyTellholdClient();
    EXPECT_EQ(nullptr, CTellholdClient::Instance());
    const long after = lines;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return lines > after + 200; }, 10000));
    stop = true;
    for (std::thread& t : writers) t.join();
    // A second clean-up (another exit handler) finds nothing to do.
    DestroyTellholdClient();
    SetEnvironmentVariableA("TELLHOLD_LOG", nullptr);
    EXPECT_EQ(0, testsupport::FatalExceptionCount());
}

}  // namespace
