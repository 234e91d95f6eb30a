// WM_COPYDATA between two real processes, both sides built on CWnd: the
// peer program finds this test's window, sends a block, receives one and
// answers it.
#include "Wcl.h"
#include "TestSupport.h"
#include "CopyDataProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::PumpUntil;

namespace {

// Records what arrives instead of asserting inside the handler, so the test can check it after
// pumping messages.
class CReceiverWnd : public CWnd {
public:
    struct Block {
        ULONG_PTR kind;
        std::string bytes;
        HWND sender;
        bool senderLinkedHere;
    };
    std::vector<Block> blocks;

protected:
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCds)
    {
        // The sender's window belongs to the peer, whose own object pointer
        // must never be taken for one of this process.
        Block b;
        b.kind = pCds->dwData;
        // The bytes are copied because the memory behind lpData is valid only while the message is
        // being handled.
        b.bytes.assign((const char*)pCds->lpData, pCds->cbData);
        b.sender = pWnd ? pWnd->GetSafeHwnd() : nullptr;
        b.senderLinkedHere = pWnd && CWnd::FromHandlePermanent(pWnd->m_hWnd) != nullptr;
        blocks.push_back(b);
        // This becomes the result of the sender's SendMessage call and tells it that the block was
        // accepted.
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReceiverWnd, CWnd)
    ON_WM_COPYDATA()
END_MESSAGE_MAP()

TEST(CopyData, BlocksCrossBetweenTwoProcessesIntact)
{
    char title[64];
    // The process id keeps the title unique between runs at the same time. The peer is given the
    // same title to find this window by.
    wsprintfA(title, "WclCopyDataTest-%lu", GetCurrentProcessId());
    CReceiverWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, title, WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));

    testsupport::PeerProcess peer;
    ASSERT_TRUE(peer.Start("wcl_copydata_peer.exe", title));
    ASSERT_TRUE(PumpUntil([&] { return !wnd.blocks.empty(); }, 20000)) << "no block from the peer";

    // A copy, not a reference: the second block may make the vector reallocate.
    const CReceiverWnd::Block hello = wnd.blocks[0];
    EXPECT_EQ(copydata::kPeerHello, hello.kind);
    EXPECT_EQ(copydata::PeerHelloBytes(), hello.bytes);
    ASSERT_NE(nullptr, hello.sender);
    EXPECT_FALSE(hello.senderLinkedHere) << "a foreign window has no object in this process";
    DWORD senderPid = 0;
    ::GetWindowThreadProcessId(hello.sender, &senderPid);
    EXPECT_EQ(peer.Pid(), senderPid);

    std::string data = copydata::TestDataBytes();
    // The block points into data, which must stay alive during the call; SendMessage returns only
    // after the peer has handled it.
    COPYDATASTRUCT cds = {copydata::kTestData, (DWORD)data.size(), (PVOID)data.data()};
    EXPECT_EQ(TRUE, ::SendMessageA(hello.sender, WM_COPYDATA, (WPARAM)wnd.m_hWnd, (LPARAM)&cds));

    // The answer may arrive while SendMessage above is still waiting, so the wait is for a total
    // of two blocks and not for a new one.
    ASSERT_TRUE(PumpUntil([&] { return wnd.blocks.size() >= 2; }, 10000)) << "no answer from the peer";
    EXPECT_EQ(copydata::kPeerAnswer, wnd.blocks[1].kind);
    EXPECT_EQ("ack" + data, wnd.blocks[1].bytes);
    EXPECT_EQ(hello.sender, wnd.blocks[1].sender);
    EXPECT_EQ(copydata::kOk, peer.Wait(10000)) << "the peer's view of the exchange";
}

}  // namespace
