// Peer program of the copy-data test: finds the test's window by the title
// given on the command line, sends it a block, waits for the test's block
// and answers it.
#include "Wcl.h"
#include "CopyDataProtocol.h"

#include <string>

namespace {

const UINT WM_SEND_ANSWER = WM_APP + 1;

class CPeerWnd : public CWnd {
public:
    // Stays null until main finds the test's window; OnCopyData then accepts data from this window
    // alone.
    HWND m_hTest = nullptr;
    std::string m_received;
    bool m_bGotData = false;
    bool m_bAnswered = false;
    bool m_bAnswerAccepted = false;

protected:
    // A return of FALSE becomes the result of the sender's SendMessage, so a wrong id or an
    // unexpected sender is refused without touching m_received.
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCds)
    {
        if (!pCds || pCds->dwData != copydata::kTestData) return FALSE;
        if (!pWnd || pWnd->GetSafeHwnd() != m_hTest) return FALSE;
        // The block is valid only during this message, so its bytes are copied. The copy goes by
        // count because the test data begins with a zero byte.
        m_received.assign((const char*)pCds->lpData, pCds->cbData);
        m_bGotData = true;
        PostMessage(WM_SEND_ANSWER);  // answer once the test's call returned
        return TRUE;
    }
    afx_msg LRESULT OnSendAnswer(WPARAM, LPARAM)
    {
        std::string answer = "ack" + m_received;
        COPYDATASTRUCT cds = {copydata::kPeerAnswer, (DWORD)answer.size(), (PVOID)answer.data()};
        // SendMessageA returns once the test has handled the answer. The result is stored before
        // m_bAnswered is set, because main reads it as soon as that flag ends its wait.
        m_bAnswerAccepted = ::SendMessageA(m_hTest, WM_COPYDATA, (WPARAM)m_hWnd, (LPARAM)&cds) == TRUE;
        m_bAnswered = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPeerWnd, CWnd)
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_SEND_ANSWER, OnSendAnswer)
END_MESSAGE_MAP()

template <class Pred>
bool PumpUntil(Pred done, DWORD timeoutMs)
{
    // The unsigned difference stays correct when the tick count wraps to zero.
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Wakes on input or after 20 ms, so a condition that no message announces, such as a
        // window appearing, is still polled.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return copydata::kUsage;
    CPeerWnd wnd;
    if (!wnd.CreateEx(0, AfxRegisterWndClass(0), copydata::kPeerTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
        return copydata::kNoWindow;
    }
    // The condition stores the handle as it searches. It must be set before the hello goes out, as
    // the test's data is checked against it.
    if (!PumpUntil([&] { return (wnd.m_hTest = ::FindWindowA(nullptr, argv[1])) != nullptr; }, 10000)) {
        return copydata::kNoWindow;
    }
    std::string hello = copydata::PeerHelloBytes();
    COPYDATASTRUCT cds = {copydata::kPeerHello, (DWORD)hello.size(), (PVOID)hello.data()};
    if (::SendMessageA(wnd.m_hTest, WM_COPYDATA, (WPARAM)wnd.m_hWnd, (LPARAM)&cds) != TRUE) {
        return copydata::kNotAccepted;
    }
    if (!PumpUntil([&] { return wnd.m_bAnswered; }, 15000)) return copydata::kTimeout;
    if (!wnd.m_bAnswerAccepted) return copydata::kNotAccepted;
    return wnd.m_received == copydata::TestDataBytes() ? copydata::kOk : copydata::kMismatch;
}
