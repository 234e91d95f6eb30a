// main() of every test program: GoogleTest with the exception guard, which
// fails a test when a fatal exception was raised during it, even one that the
// platform swallowed inside a window procedure.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GuardListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testsupport::ResetFatalExceptionCount(); }
    void OnTestPartResult(const testing::TestPartResult&) override {}
    void OnTestEnd(const testing::TestInfo& info) override
    {
        LONG n = testsupport::FatalExceptionCount();
        if (n > 0 && !info.result()->Failed()) {
            ADD_FAILURE() << n << " fatal exception(s) were raised during this test";
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::InstallExceptionGuard();
    testing::UnitTest::GetInstance()->listeners().Append(new GuardListener);
    return RUN_ALL_TESTS();
}
