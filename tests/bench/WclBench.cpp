// The window-class layer's list and string search, each against a floor in
// the same run, alternating rounds, medians reported:
//  - a CPtrList filled and emptied the way a reader's tree fills and frees
//    its child lists, against the same list shape with one heap node an
//    element (what the list did before it took nodes from blocks);
//  - CString::Find over a reply-sized text against a plain byte loop, with
//    the runtime's strstr on the same text as an explaining row.
//
//   bench_wcl.exe [rounds]        (default 15)
#include "BenchReport.h"

#include "Wcl.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The floor of the list: the same doubly linked shape, one node a new.
class CHeapNodeList {
    struct Node {
        Node* pNext;
        Node* pPrev;
        void* data;
    };

public:
    ~CHeapNodeList() { RemoveAll(); }
    void AddTail(void* p)
    {
        Node* n = new Node{nullptr, m_pTail, p};
        if (m_pTail)
            m_pTail->pNext = n;
        else
            m_pHead = n;
        m_pTail = n;
    }
    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    void* GetNext(POSITION& rPos) const
    {
        Node* n = reinterpret_cast<Node*>(rPos);
        rPos = reinterpret_cast<POSITION>(n->pNext);
        return n->data;
    }
    void RemoveAll()
    {
        for (Node* n = m_pHead; n;) {
            Node* next = n->pNext;
            delete n;
            n = next;
        }
        m_pHead = m_pTail = nullptr;
    }

private:
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
};

// Many small lists of a few elements each (children and attributes of a
// tree's nodes), all alive together, walked once (so that nothing of it can
// be left out as unused), then all freed.
const int kLists = 400;
const int kPerList[] = {1, 3, 2, 8, 1, 0, 5, 12, 2, 4};

template <class LIST>
double FillAndFree(volatile INT_PTR& sink)
{
    double t0 = bench::Now();
    LIST* lists = new LIST[kLists];
    for (int i = 0; i < kLists; ++i) {
        const int n = kPerList[i % (int)(sizeof(kPerList) / sizeof(kPerList[0]))];
        for (int k = 0; k < n; ++k) lists[i].AddTail(&lists[k]);
    }
    INT_PTR sum = 0;
    for (int i = 0; i < kLists; ++i) {
        for (POSITION p = lists[i].GetHeadPosition(); p;) sum += (INT_PTR)lists[i].GetNext(p);
    }
    sink = sink + sum;
    delete[] lists;
    return bench::Now() - t0;
}

// A reply-like text: markup and Korean, with the needle only at the end.
std::string MakeText()
{
    std::string s;
    while (s.size() < 48 * 1024) s += "<Region><Name>서울 중구</Name><Temp>-3</Temp><Sky>맑음</Sky></Region>";
    s += "<MsgType>PULL_RES_WEATHER</MsgType>";
    return s;
}

// No runtime call at all, not even for the candidates. Not inlined, and
// handed its text through a volatile pointer (as strstr is below), so the
// compiler cannot lift a search it knows to be pure out of the timing loop.
__attribute__((noinline)) int PlainFind(const char* text, const char* needle)
{
    const char c0 = needle[0];
    for (const char* p = text; *p; ++p) {
        if (*p != c0) continue;
        int i = 1;
        while (needle[i] && p[i] == needle[i]) ++i;
        if (!needle[i]) return (int)(p - text);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 15;
    volatile INT_PTR sink = 0;

    std::vector<double> ours, floor;
    for (int r = 0; r < rounds; ++r) {
        ours.push_back(FillAndFree<CPtrList>(sink));
        floor.push_back(FillAndFree<CHeapNodeList>(sink));
    }
    bench::Row("CPtrList: 400 small lists filled and freed (floor: a heap node each)", bench::Median(ours) * 1e6,
               bench::Median(floor) * 1e6, "us", "ratio<=0.8");

    const std::string text = MakeText();
    const CString str(text.c_str());
    const char needle[] = "<MsgType>PULL_RES_WEATHER</MsgType>";
    const char* volatile pText = text.c_str();
    const int want = PlainFind(pText, needle);
    std::vector<double> find, plain, runtime;
    int bad = 0;
    for (int r = 0; r < rounds; ++r) {
        double t0 = bench::Now();
        for (int k = 0; k < 20; ++k) bad += str.Find(needle) != want;
        double t1 = bench::Now();
        for (int k = 0; k < 20; ++k) bad += PlainFind(pText, needle) != want;
        double t2 = bench::Now();
        for (int k = 0; k < 20; ++k) bad += strstr(pText, needle) != text.c_str() + want;
        double t3 = bench::Now();
        find.push_back((t1 - t0) / 20 / (double)text.size());
        plain.push_back((t2 - t1) / 20 / (double)text.size());
        runtime.push_back((t3 - t2) / 20 / (double)text.size());
    }
    if (bad) {
        fprintf(stderr, "bench_wcl: a search gave a wrong answer\n");
        return 1;
    }
    bench::Row("CString::Find on a 48 KiB text (floor: a plain byte loop)", bench::Median(find) * 1e9,
               bench::Median(plain) * 1e9, "ns/byte", "ratio<=1.2");
    bench::Row("the runtime's strstr on the same text (floor: a plain byte loop)", bench::Median(runtime) * 1e9,
               bench::Median(plain) * 1e9, "ns/byte", "-");
    return 0;
}
