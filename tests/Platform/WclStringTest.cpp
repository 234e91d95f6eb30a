/*
 * Exercises the string class, the free byte search, the string and pointer containers and the
 * rectangle type, mostly by comparing results with fixed answers. Two tests instead generate
 * pseudo-random bytes and hold the searches against strstr and std::search. The expected positions
 * count bytes, not characters, and rely on Korean literals being stored as two bytes per syllable,
 * as in code page 949. In that encoding the second byte of a character can equal an ASCII letter.
 * Searching and replacing work on plain bytes, while trimming and case changes respect whole
 * characters. The tests share no state and can run in any order.
 */
#include "Wcl.h"

#include <algorithm>

#include <gtest/gtest.h>

TEST(CString, IsOnePointerWideAndStartsEmpty)
{
    CString s;
    // With room for one pointer, the object cannot hold a length or capacity beside it; those have
    // to be kept elsewhere.
    EXPECT_EQ(sizeof(void*), sizeof(s));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ("", (LPCSTR)s);
}

TEST(CString, CopyAssignAppend)
{
    CString a("abc");
    CString b(a);
    b += "def";
    b += 'g';
    // b began as a copy of a and was then changed, so a must not see the appended text even if the
    // copy shared its buffer at first.
    EXPECT_STREQ("abc", (LPCSTR)a);
    EXPECT_STREQ("abcdefg", (LPCSTR)b);
    a = b;
    EXPECT_TRUE(a == b);
    // The cast selects the overload that takes a C string; a null one assigns the empty string.
    a = (LPCSTR) nullptr;
    EXPECT_TRUE(a.IsEmpty());
    CString self("x");
    // Source and target are the same buffer here, so growing the target must not lose the text
    // still to be copied.
    self += self;
    EXPECT_STREQ("xx", (LPCSTR)self);
    CString moved(static_cast<CString&&>(b));
    EXPECT_STREQ("abcdefg", (LPCSTR)moved);
    // A move leaves the source as a valid empty string, not one that shares or lacks a buffer.
    EXPECT_TRUE(b.IsEmpty());
}

struct SliceCase {
    const char* text;
    int first;
    int count;
    const char* mid;
};

TEST(CString, MidLeftRightClampOutOfRange)
{
    // A negative start becomes 0 without shortening the count, so -3 with 2 gives "ab". A count
    // past the end stops there, so 4 with 100 gives "ef". A start past the end or a negative count
    // gives nothing.
    const SliceCase cases[] = {
        {"abcdef", 2, 2, "cd"}, {"abcdef", -3, 2, "ab"}, {"abcdef", 4, 100, "ef"},
        {"abcdef", 10, 1, ""},  {"abcdef", 0, -1, ""},   {"", 0, 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.mid, (LPCSTR)CString(c.text).Mid(c.first, c.count)) << c.text << " " << c.first;
    }
    CString s("abcdef");
    EXPECT_STREQ("ab", (LPCSTR)s.Left(2));
    EXPECT_STREQ("abcdef", (LPCSTR)s.Left(99));
    EXPECT_STREQ("ef", (LPCSTR)s.Right(2));
    EXPECT_STREQ("", (LPCSTR)s.Right(-1));
    EXPECT_STREQ("def", (LPCSTR)s.Mid(3));
}

TEST(CString, FindAndReplace)
{
    CString s("a.b.c");
    EXPECT_EQ(1, s.Find('.'));
    // The result counts from the start of the string, not from the start position of the search.
    EXPECT_EQ(3, s.Find('.', 2));
    EXPECT_EQ(3, s.ReverseFind('.'));
    EXPECT_EQ(2, s.Find("b.c"));
    EXPECT_EQ(-1, s.Find("zz"));
    EXPECT_EQ(-1, s.Find("a", 99));
    EXPECT_EQ(1, s.FindOneOf("xyz."));
    EXPECT_EQ(2, s.Replace(".", "::"));
    EXPECT_STREQ("a::b::c", (LPCSTR)s);
    // An empty search text replaces nothing, though Find reports an empty needle as found.
    EXPECT_EQ(0, s.Replace("", "x"));
    // The two dots became two colons each, hence 4.
    EXPECT_EQ(4, s.Replace(':', '-'));
    EXPECT_EQ(4, s.Remove('-'));
    EXPECT_STREQ("abc", (LPCSTR)s);
    s.Insert(1, "XY");
    EXPECT_STREQ("aXYbc", (LPCSTR)s);
    s.Delete(1, 2);
    EXPECT_STREQ("abc", (LPCSTR)s);
}

// The search is a byte search, as the runtime's strstr is: a trail byte of a
// double-byte character matches an ASCII needle, and the search ends at the
// first NUL. Held against strstr itself over texts built from bytes that
// stress both, embedded NULs and every start included.
TEST(CString, FindMatchesTheRuntimeByteSearch)
{
    const char alphabet[] = {'a', 'b', 'A', '\xB0', '\x41', '\x81', '\xA1', '\0'};
    // A fixed seed makes every run build the same texts, so the round and start in a failure
    // message lead back to the case.
    unsigned state = 2024;
    auto next = [&state](unsigned bound) {
        // Unsigned arithmetic wraps by definition. The low bits of such a generator repeat
        // quickly, so the result is taken from above them.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int round = 0; round < 400; ++round) {
        const int nLen = (int)next(14);
        CString text;
        LPSTR buf = text.GetBufferSetLength(nLen);
        // The NUL is the last of the 8 entries: rounds divisible by 3 can draw it, the others draw
        // from the first 7.
        for (int i = 0; i < nLen; ++i) buf[i] = alphabet[next(round % 3 ? 7 : 8)];
        // Zero-filled and given at most 4 bytes, so the needle is terminated whatever is drawn.
        char needle[6] = {};
        const int nNeedle = (int)next(5);
        for (int i = 0; i < nNeedle; ++i) needle[i] = alphabet[next(7)];
        // The starts go one step beyond both ends: -1 must act like 0, and nLen + 1 must find
        // nothing, even for an empty needle.
        for (int nStart = -1; nStart <= nLen + 1; ++nStart) {
            int want = -1;
            const int from = nStart < 0 ? 0 : nStart;
            if (from <= text.GetLength()) {
                LPCSTR hit = strstr((LPCSTR)text + from, needle);
                want = hit ? (int)(hit - (LPCSTR)text) : -1;
            }
            ASSERT_EQ(want, text.Find(needle, nStart)) << "round " << round << ", start " << nStart;
        }
    }
}

// A range holds NULs and ends anywhere: every length of needle, from none
// to longer than the range, against the standard library's search.
TEST(FindBytesIn, MatchesTheStandardSearchOverRanges)
{
    const char alphabet[] = {'<', 'a', '\r', '\n', '\xB0', '\0'};
    unsigned state = 7;
    auto next = [&state](unsigned bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int round = 0; round < 400; ++round) {
        char text[12];
        const int nLen = (int)next(sizeof(text) + 1);
        for (int i = 0; i < nLen; ++i) text[i] = alphabet[next(6)];
        char needle[6] = {};
        // At most 5 bytes, which leaves the sixth as the terminator. Drawing from the first 5
        // entries keeps a NUL out of the needle.
        const int nNeedle = (int)next(sizeof(needle));
        for (int i = 0; i < nNeedle; ++i) needle[i] = alphabet[next(5)];
        for (int nFrom = 0; nFrom <= nLen; ++nFrom) {
            LPCSTR pEnd = text + nLen;
            // The iterator type is spelled out because the arguments mix char* and const char*,
            // from which it could not be deduced.
            LPCSTR hit = std::search<LPCSTR, LPCSTR>(text + nFrom, pEnd, needle, needle + nNeedle);
            // std::search reports a miss as pEnd, FindBytesIn as null. An empty needle is found
            // where the search starts, which may be pEnd itself, so that hit must not be turned
            // into null.
            LPCSTR want = hit == pEnd && nNeedle > 0 ? nullptr : hit;
            ASSERT_EQ(want, FindBytesIn(text + nFrom, pEnd, needle)) << "round " << round << ", from " << nFrom;
        }
    }
}

TEST(CString, FindAndReplaceSeeTrailBytes)
{
    // A double-byte character whose trail byte is an 'A' (0xB0 0x41), then an 'A'.
    CString s("\xB0\x41" "A가");
    // The bytes are B0 41 41 followed by the two of the last syllable. The first hit is the trail
    // byte at 1, and "AA" matches across the character boundary.
    EXPECT_EQ(1, s.Find("A"));
    EXPECT_EQ(2, s.Find("A", 2));
    EXPECT_EQ(1, s.Find("AA"));
    EXPECT_EQ(3, s.Find("가"));
    EXPECT_EQ(0, s.Find(""));
    // The string is 5 bytes long: an empty needle is found at the very end but not beyond it.
    EXPECT_EQ(5, s.Find("", 5));
    EXPECT_EQ(-1, s.Find("", 6));
    EXPECT_EQ(-1, s.Find(nullptr));
    EXPECT_EQ(2, s.Replace("A", "z"));
    EXPECT_STREQ("\xB0z" "z가", (LPCSTR)s);
}

TEST(CString, TrimKeepsDoubleByteCharacters)
{
    CString s("  hi \t\r\n");
    s.Trim();
    EXPECT_STREQ("hi", (LPCSTR)s);
    // The trail byte of 'A' (0xB0 0x41 in code page 949) is a letter 'A':
    // trimming 'A' must not cut it off its lead byte.
    CString k("\xB0\x41");
    k.TrimRight('A');
    EXPECT_EQ(2, k.GetLength());
    CString x("xxhixx");
    x.Trim('x');
    EXPECT_STREQ("hi", (LPCSTR)x);
}

TEST(CString, CaseChangesLeaveKoreanAlone)
{
    CString s("Abc한글\xB0\x41z");
    s.MakeUpper();
    // The byte 0x41 after 0xB0 looks like a capital A but is half a character. Lowering it below
    // would turn the syllable into another one, so both directions must step over it.
    EXPECT_STREQ("ABC한글\xB0\x41Z", (LPCSTR)s);
    s.MakeLower();
    EXPECT_STREQ("abc한글\xB0\x41z", (LPCSTR)s);
    EXPECT_EQ(0, CString("HeLLo").CompareNoCase("hello"));
    EXPECT_LT(CString("a").Compare("b"), 0);
}

TEST(CString, FormatAndBuffers)
{
    CString s;
    s.Format("%s-%d-%05.1f-%c", "x", 42, 3.14159, 'q');
    EXPECT_STREQ("x-42-003.1-q", (LPCSTR)s);
    CString big;
    // The width comes from an argument and makes 5000 characters, so the result must size its
    // buffer by need.
    big.Format("%0*d", 5000, 7);
    EXPECT_EQ(5000, big.GetLength());
    s.AppendFormat("[%u]", 7u);
    EXPECT_STREQ("x-42-003.1-q[7]", (LPCSTR)s);

    CString b;
    char* p = b.GetBuffer(16);
    strcpy(p, "hello");
    b.ReleaseBuffer();
    EXPECT_EQ(5, b.GetLength());
    // Asking for no extra room gives the existing text to edit in place. ReleaseBuffer then
    // measures again up to the new NUL, so "hello" shrinks to "he".
    p = b.GetBuffer(0);
    p[2] = '\0';
    b.ReleaseBuffer();
    EXPECT_STREQ("he", (LPCSTR)b);
    b.GetBufferSetLength(3)[2] = 'y';
    EXPECT_EQ(3, b.GetLength());
}

TEST(CString, LengthConstructorStopsAtNul)
{
    const char bytes[] = {'a', 'b', 0, 'c'};
    CString s(bytes, 4);
    EXPECT_EQ(2, s.GetLength());
    CString t(bytes, 1);
    EXPECT_STREQ("a", (LPCSTR)t);
    EXPECT_TRUE(CString(bytes, -5).IsEmpty());
}

TEST(CString, Tokenize)
{
    CString s("  a,b;;c ");
    int pos = 0;
    CString out;
    // The position is tested after the call: it turns -1 when no token was left, not when the last
    // one is returned. Runs of separators, as in ";;", give no empty tokens.
    for (CString t = s.Tokenize(" ,;", pos); pos != -1; t = s.Tokenize(" ,;", pos)) out += t + "|";
    EXPECT_STREQ("a|b|c|", (LPCSTR)out);
}

TEST(Containers, ArrayListMap)
{
    CStringArray a;
    a.Add("one");
    a.Add("two");
    a.InsertAt(1, "mid");
    EXPECT_EQ(3, a.GetSize());
    EXPECT_STREQ("mid", (LPCSTR)a[1]);
    // Reading past the end gives an empty string, and removing past the end, below, changes
    // nothing.
    EXPECT_TRUE(a.GetAt(99).IsEmpty());
    a.RemoveAt(0);
    EXPECT_STREQ("mid", (LPCSTR)a.GetAt(0));
    a.RemoveAt(5);
    EXPECT_EQ(2, a.GetSize());

    CPtrList l;
    int x = 1, y = 2, z = 3;
    l.AddTail(&y);
    l.AddHead(&x);
    POSITION py = l.Find(&y);
    l.InsertAfter(py, &z);
    int sum = 0;
    // Builds a number from the values in list order, so 123 proves the order as well as the
    // content.
    for (POSITION p = l.GetHeadPosition(); p;) sum = sum * 10 + *static_cast<int*>(l.GetNext(p));
    EXPECT_EQ(123, sum);
    l.RemoveAt(py);
    EXPECT_EQ(2, l.GetCount());
    EXPECT_EQ(&z, l.GetTail());
    EXPECT_EQ(&x, l.RemoveHead());
    EXPECT_EQ(nullptr, l.FindIndex(5));

    CMapStringToString m;
    m["k"] = "v";
    m.SetAt("k2", "v2");
    CString v;
    EXPECT_TRUE(m.Lookup("k2", v));
    EXPECT_STREQ("v2", (LPCSTR)v);
    EXPECT_FALSE(m.Lookup("nope", v));
    int n = 0;
    CString key;
    // The order of a walk through the map is not relied on; the pairs are just counted.
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, key, v);
        ++n;
    }
    EXPECT_EQ(2, n);
    EXPECT_TRUE(m.RemoveKey("k"));
    EXPECT_EQ(1, m.GetCount());
}

TEST(Geometry, RectArithmetic)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(CRect(0, 0, 100, 50), r);
    r.DeflateRect(5, 5);
    EXPECT_EQ(CPoint(5, 5), r.TopLeft());
    CRect n(10, 10, 0, 0);
    n.NormalizeRect();
    EXPECT_EQ(CRect(0, 0, 10, 10), n);
}
