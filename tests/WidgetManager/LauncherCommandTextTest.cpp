// What the bar tells the user when the connection manager does not start.
#include <gtest/gtest.h>

#include "LauncherDlg.h"

#include <string>

// Calls the static text lookup directly with each code, so nothing is launched and no bar window
// is needed.
TEST(LauncherBarCommands, ShellExecuteResultsBecomeTheirTexts)
{
    // 5 and 31 expect the same unknown-error text; the other rows each have their own.
    // ShellExecute reports success above 32, so 32 is the highest failure.
    const struct {
        int nResult;
        const char* pszText;
    } cases[] = {
        {0, "프로그램을 실행할 수 없습니다. 시스템 메모리가 부족합니다."},
        {2, "실행 파일을 찾을 수 없습니다. 설치 후 다시 이용해 주십시요."},
        {3, "프로그램을 실행할 수 없습니다. 실행 파일 경로를 찾을 수 없습니다."},
        {11, "프로그램을 실행할 수 없습니다. 올바르지 않은 실행 파일입니다."},
        {32, "프로그램을 실행할 수 없습니다. 프로그램에 필요한 DLL을 찾을 수 없습니다."},
        {5, "프로그램을 실행할 수 없습니다. 알 수 없는 시스템 에러입니다."},
        {31, "프로그램을 실행할 수 없습니다. 알 수 없는 시스템 에러입니다."},
    };
    // Streaming the code names the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.pszText), CLauncherDlg::ShellExecuteErrorText(c.nResult)) << c.nResult;
}
