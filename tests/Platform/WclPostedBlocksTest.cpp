// The record of blocks posted to windows: only a block posted and not yet
// taken is handed back, once; what nobody took is freed when its window (or
// the record) goes; a post that fails frees its block at once.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WclPostedBlocks.h"

#include <set>

namespace {

const UINT kBlockMessage = WM_APP + 40;

std::set<void*> g_freed;

void CountFree(void* pBlock)
{
    EXPECT_TRUE(g_freed.insert(pBlock).second) << "freed twice";
    delete[] static_cast<BYTE*>(pBlock);
}

void* NewBlock()
{
    return new BYTE[16];
}

class PostedBlocks : public testing::Test {
protected:
    void SetUp() override { g_freed.clear(); }
    testsupport::RecordingWindow window{"PostedBlocksTarget"};
};

TEST_F(PostedBlocks, OnlyAPostedBlockIsHandedBackAndOnlyOnce)
{
    CPostedBlocks blocks(CountFree);
    void* block = NewBlock();
    ASSERT_TRUE(blocks.Post(window.Hwnd(), kBlockMessage, 7, block));
    ASSERT_TRUE(window.WaitFor(kBlockMessage, 5000));
    const LPARAM arrived = window.Records().back().lParam;
    EXPECT_EQ((LPARAM)block, arrived);

    // Not ours: another address, another window, nothing at all.
    EXPECT_FALSE(blocks.Take(window.Hwnd(), arrived + 1));
    EXPECT_FALSE(blocks.Take(nullptr, arrived));
    EXPECT_FALSE(blocks.Take(window.Hwnd(), 0));
    EXPECT_EQ(1, blocks.GetCount(window.Hwnd()));

    ASSERT_TRUE(blocks.Take(window.Hwnd(), arrived));
    // A repeat of the same message finds nothing left to take.
    EXPECT_FALSE(blocks.Take(window.Hwnd(), arrived));
    EXPECT_EQ(0, blocks.GetCount());
    EXPECT_TRUE(g_freed.empty());
    delete[] static_cast<BYTE*>(block);
}

TEST_F(PostedBlocks, WhatNobodyTookIsFreedWhenItsWindowOrTheRecordGoes)
{
    testsupport::RecordingWindow other("PostedBlocksOther");
    void* a = NewBlock();
    void* b = NewBlock();
    void* c = NewBlock();
    {
        CPostedBlocks blocks(CountFree);
        ASSERT_TRUE(blocks.Post(window.Hwnd(), kBlockMessage, 0, a));
        ASSERT_TRUE(blocks.Post(window.Hwnd(), kBlockMessage, 0, b));
        ASSERT_TRUE(blocks.Post(other.Hwnd(), kBlockMessage, 0, c));
        EXPECT_EQ(2, blocks.GetCount(window.Hwnd()));
        EXPECT_EQ(3, blocks.GetCount());

        blocks.FreeFor(window.Hwnd());
        EXPECT_EQ((std::set<void*>{a, b}), g_freed);
        // The queued messages still arrive; their blocks are no one's now.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Count(kBlockMessage) == 2; }, 5000));
        EXPECT_FALSE(blocks.Take(window.Hwnd(), (LPARAM)a));
    }
    // The record went with c still in it.
    EXPECT_EQ((std::set<void*>{a, b, c}), g_freed);
}

TEST_F(PostedBlocks, AFailedPostFreesItsBlockAtOnce)
{
    CPostedBlocks blocks(CountFree);
    HWND gone = window.Hwnd();
    {
        testsupport::RecordingWindow brief("PostedBlocksBrief");
        gone = brief.Hwnd();
    }
    void* block = NewBlock();
    EXPECT_FALSE(blocks.Post(gone, kBlockMessage, 0, block));
    EXPECT_EQ((std::set<void*>{block}), g_freed);
    EXPECT_EQ(0, blocks.GetCount());
    EXPECT_FALSE(blocks.Post(window.Hwnd(), kBlockMessage, 0, nullptr));
}

}  // namespace
