// The linked list takes its nodes from blocks and reuses them: these tests
// hold it against a plain model through long runs of mixed edits, with an
// element type that notices a missed or doubled construction or destruction.
#include "Wcl.h"

#include <gtest/gtest.h>

#include <string.h>
#include <utility>
#include <vector>

namespace {

// Counts its live copies and marks itself, so that destroying one twice, or
// reading one that was never built or already gone, is seen.
struct Tracked {
    static int s_live;
    static int s_faults;
    static const unsigned kAlive = 0x5AFE1234u;

    explicit Tracked(int v = 0) : value(v), tag(kAlive) { ++s_live; }
    Tracked(const Tracked& o) : value(o.value), tag(kAlive)
    {
        if (o.tag != kAlive) ++s_faults;
        ++s_live;
    }
    Tracked& operator=(const Tracked& o)
    {
        if (o.tag != kAlive || tag != kAlive) ++s_faults;
        value = o.value;
        return *this;
    }
    ~Tracked()
    {
        if (tag != kAlive) ++s_faults;
        tag = 0;
        --s_live;
    }
    bool operator==(const Tracked& o) const { return value == o.value; }

    int value;
    unsigned tag;
};
int Tracked::s_live = 0;
int Tracked::s_faults = 0;

typedef CList<Tracked, const Tracked&> CTrackedList;

// A small deterministic generator, so a failure replays the same way.
class CSteps {
public:
    explicit CSteps(unsigned seed) : m_state(seed) {}
    unsigned Next(unsigned bound)
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % bound;
    }

private:
    unsigned m_state;
};

// The list must hold the model's values in the model's order, and every
// position the model kept must still reach its own element.
void ExpectMatches(const CTrackedList& list, const std::vector<std::pair<int, POSITION>>& model)
{
    ASSERT_EQ((INT_PTR)model.size(), list.GetCount());
    POSITION pos = list.GetHeadPosition();
    for (const auto& m : model) {
        ASSERT_EQ(m.second, pos);
        ASSERT_EQ(m.first, list.GetNext(pos).value);
    }
    EXPECT_EQ(nullptr, pos);
    if (!model.empty()) {
        EXPECT_EQ(model.front().first, list.GetHead().value);
        EXPECT_EQ(model.back().first, list.GetTail().value);
    }
    POSITION back = list.GetTailPosition();
    for (auto it = model.rbegin(); it != model.rend(); ++it) ASSERT_EQ(it->first, list.GetPrev(back).value);
    EXPECT_EQ(nullptr, back);
}

void RunMixedEdits(INT_PTR nBlockSize, unsigned seed, int nSteps)
{
    Tracked::s_live = Tracked::s_faults = 0;
    {
        CTrackedList list(nBlockSize);
        std::vector<std::pair<int, POSITION>> model;
        CSteps steps(seed);
        int next = 1;
        for (int step = 0; step < nSteps; ++step) {
            const unsigned op = steps.Next(model.size() > 40 ? 10 : 7);  // grow, then hover
            const size_t at = model.empty() ? 0 : steps.Next((unsigned)model.size());
            const int v = next++;
            switch (op) {
            case 0:
                model.insert(model.begin(), {v, list.AddHead(Tracked(v))});
                break;
            case 1:
            case 2:
                model.push_back({v, list.AddTail(Tracked(v))});
                break;
            case 3:
                if (model.empty()) break;
                model.insert(model.begin() + at, {v, list.InsertBefore(model[at].second, Tracked(v))});
                break;
            case 4:
                if (model.empty()) break;
                model.insert(model.begin() + at + 1, {v, list.InsertAfter(model[at].second, Tracked(v))});
                break;
            case 5:
                if (model.empty()) break;
                list.SetAt(model[at].second, Tracked(v));
                model[at].first = v;
                break;
            case 6:
            case 7:
                if (model.empty()) break;
                list.RemoveAt(model[at].second);
                model.erase(model.begin() + at);
                break;
            case 8:
                if (model.empty()) break;
                ASSERT_EQ(model.front().first, list.RemoveHead().value);
                model.erase(model.begin());
                break;
            default:
                if (model.empty()) break;
                ASSERT_EQ(model.back().first, list.RemoveTail().value);
                model.pop_back();
                break;
            }
            ASSERT_EQ((int)model.size(), Tracked::s_live) << "step " << step;
            if (step % 16 == 0) ExpectMatches(list, model);
        }
        ExpectMatches(list, model);

        // Emptied, the list gives its blocks back and starts over cleanly.
        list.RemoveAll();
        EXPECT_EQ(0, Tracked::s_live);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(nullptr, list.GetHeadPosition());
        model.clear();
        for (int v = 0; v < 25; ++v) model.push_back({v, list.AddTail(Tracked(v))});
        ExpectMatches(list, model);
        EXPECT_EQ(25, Tracked::s_live);
    }
    EXPECT_EQ(0, Tracked::s_live) << "the destructor left elements alive";
    EXPECT_EQ(0, Tracked::s_faults) << "an element was used or destroyed when not alive";
}

}  // namespace

TEST(CList, MixedEditsKeepOrderPositionsAndLifetimes)
{
    // Block sizes that force a new block on nearly every insert, the usual
    // one, and one the whole run fits in; a size of zero falls back to the
    // default.
    const struct {
        INT_PTR nBlockSize;
        unsigned seed;
    } cases[] = {{1, 7}, {2, 11}, {10, 3}, {10, 12345}, {0, 99}, {500, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "block size " << c.nBlockSize << ", seed " << c.seed);
        RunMixedEdits(c.nBlockSize, c.seed, 3000);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(CList, EmptyingByRemovalReleasesAndReuses)
{
    Tracked::s_live = Tracked::s_faults = 0;
    {
        CTrackedList list(3);
        for (int round = 0; round < 4; ++round) {
            std::vector<POSITION> pos;
            for (int v = 0; v < 7; ++v) pos.push_back(list.AddTail(Tracked(v)));
            // Remove from the middle out, the last one empties the list.
            const int order[] = {3, 0, 6, 1, 5, 2, 4};
            for (int i : order) list.RemoveAt(pos[(size_t)i]);
            EXPECT_TRUE(list.IsEmpty());
            EXPECT_EQ(nullptr, list.GetHeadPosition());
            EXPECT_EQ(nullptr, list.GetTailPosition());
            EXPECT_EQ(0, Tracked::s_live);
        }
        // Removing the only element of a one-element list, again and again.
        for (int v = 0; v < 30; ++v) {
            list.AddHead(Tracked(v));
            EXPECT_EQ(v, list.RemoveTail().value);
        }
        EXPECT_EQ(0, Tracked::s_live);
    }
    EXPECT_EQ(0, Tracked::s_faults);
}

TEST(CList, AddingItsOwnElementAndItself)
{
    Tracked::s_live = Tracked::s_faults = 0;
    {
        // The value handed in lives in a node of the same list; the block
        // it sits in is full, so the new node comes from a fresh block.
        CTrackedList list(2);
        list.AddTail(Tracked(1));
        list.AddTail(Tracked(2));
        list.AddTail(list.GetHead());
        list.AddHead(list.GetTail());
        list.InsertAfter(list.GetHeadPosition(), list.GetTail());
        const int want[] = {1, 1, 1, 2, 1};
        POSITION p = list.GetHeadPosition();
        for (int w : want) EXPECT_EQ(w, list.GetNext(p).value);

        // Appending a list to itself doubles it once.
        list.AddTail(&list);
        EXPECT_EQ(10, list.GetCount());
        p = list.FindIndex(5);
        for (int w : want) EXPECT_EQ(w, list.GetNext(p).value);
        EXPECT_EQ(10, Tracked::s_live);
    }
    EXPECT_EQ(0, Tracked::s_live);
    EXPECT_EQ(0, Tracked::s_faults);
}

TEST(CList, StringListOwnsItsText)
{
    CStringList list;
    {
        char buf[32];
        for (int i = 0; i < 40; ++i) {
            wsprintfA(buf, "항목 %d", i);
            list.AddTail(buf);  // a copy: the buffer is rewritten next time
        }
    }
    EXPECT_STREQ("항목 0", (LPCSTR)list.GetHead());
    EXPECT_STREQ("항목 39", (LPCSTR)list.GetTail());
    POSITION p17 = list.Find("항목 17");
    ASSERT_NE(nullptr, p17);
    EXPECT_EQ(list.FindIndex(17), p17);
    EXPECT_EQ(nullptr, list.Find("항목 17", p17));

    // Every other one goes; the rest keep their text and order.
    POSITION p = list.GetHeadPosition();
    for (int i = 0; p; ++i) {
        POSITION cur = p;
        list.GetNext(p);
        if (i % 2) list.RemoveAt(cur);
    }
    ASSERT_EQ(20, list.GetCount());
    list.SetAt(list.GetHeadPosition(), "첫째");
    list.AddTail(&list);
    ASSERT_EQ(40, list.GetCount());
    CString joined;
    p = list.GetHeadPosition();
    for (int i = 0; i < 3; ++i) joined += list.GetNext(p) + "|";
    EXPECT_STREQ("첫째|항목 2|항목 4|", (LPCSTR)joined);
    EXPECT_STREQ("항목 38", (LPCSTR)list.GetTail());
    EXPECT_STREQ("첫째", (LPCSTR)list.GetAt(list.FindIndex(20)));

    CString head = list.RemoveHead();
    EXPECT_STREQ("첫째", (LPCSTR)head);
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
    list.AddHead("다시");
    EXPECT_STREQ("다시", (LPCSTR)list.GetTail());
}
