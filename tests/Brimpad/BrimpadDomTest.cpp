// The reply classes' paths: a plain absolute path is followed through the
// tree by hand, and must find what the DOM's own XPath finds, in its order.
#include "BrimpadDom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each found node as its DOM text, in the order found.
std::vector<std::string> Texts(const CBrimpadNodeList& list)
{
    std::vector<std::string> out;
    for (long i = 0; i < list.Count(); ++i) out.push_back((LPCSTR)list.Item(i).Text());
    return out;
}

std::vector<std::string> ByXPath(IXMLDOMNode* pFrom, const wchar_t* pwszPath)
{
    CBrimpadNodeList list;
    CBstr path(pwszPath);
    if (FAILED(pFrom->selectNodes(path.Get(), list.Out()))) return {"(failed)"};
    return Texts(list);
}

}  // namespace

TEST(BrimpadNode, PlainPathsFindWhatXPathFinds)
{
    CComApartment apartment;
    const struct {
        const char* name;
        const char* doc;
        const wchar_t* path;
        const wchar_t* from;  // the node the path is evaluated on (absolute paths ignore it)
    } cases[] = {
        {"matches under several parents, in document order",
         "<r><a><b>1</b><x/><b>2</b></a><a><b>3</b></a><a/></r>", L"/r/a/b", L"/r/a[2]"},
        {"a root of another name finds nothing", "<q><a><b>1</b></a></q>", L"/r/a/b", L"/q"},
        {"elements only: text and comments between", "<r>t<!--c--><a>1</a>u<a>2</a></r>", L"/r/a", L"/r"},
        {"the name is the whole qualified name", "<r xmlns:p=\"urn:p\"><p:a>1</p:a><a>2</a></r>", L"/r/a", L"/r"},
        {"a default namespace hides every name", "<r xmlns=\"urn:d\"><a>1</a></r>", L"/r/a", L"/*"},
        {"a namespace lower down hides only there", "<r><a xmlns=\"urn:d\">1</a><a>2</a></r>", L"/r/a", L"/r"},
        {"names compared exactly", "<r><A>1</A><a>2</a><ab>3</ab></r>", L"/r/a", L"/r"},
        {"one step", "<r>only</r>", L"/r", L"/r"},
        {"a path deeper than the tree", "<r><a>1</a></r>", L"/r/a/b/c", L"/r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<IXMLDOMDocument> doc;
        ASSERT_TRUE(CXmlDomLoader::Load(c.doc, -1, doc));
        CBrimpadNode from = CBrimpadNode(doc.Get()).SelectSingle(c.from);
        ASSERT_FALSE(from.IsNull());
        const std::vector<std::string> expected = ByXPath(from.Get(), c.path);
        CBrimpadNodeList all;
        ASSERT_TRUE(from.SelectAll(c.path, all));
        EXPECT_EQ(expected, Texts(all));
        CBrimpadNode first = from.SelectSingle(c.path);
        if (expected.empty()) {
            EXPECT_TRUE(first.IsNull());
        } else {
            EXPECT_EQ(expected.front(), (LPCSTR)first.Text());
        }
    }
}

TEST(BrimpadNode, PathsWithMoreThanNamesGoToXPath)
{
    CComApartment apartment;
    CComPtr<IXMLDOMDocument> doc;
    ASSERT_TRUE(CXmlDomLoader::Load("<r><a n=\"1\">x</a><a n=\"2\">y</a><b><a>z</a></b></r>", -1, doc));
    CBrimpadNode root = CBrimpadNode(doc.Get()).SelectSingle(L"/r");
    ASSERT_FALSE(root.IsNull());
    const struct {
        const wchar_t* path;
        std::vector<std::string> found;
    } cases[] = {
        {L"/r/a[2]", {"y"}},
        {L"//a", {"x", "y", "z"}},
        {L"/r/*/a", {"z"}},
        {L"/r/a/@n", {"1", "2"}},
        {L"a", {"x", "y"}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        CBrimpadNodeList list;
        ASSERT_TRUE(root.SelectAll(cases[i].path, list));
        EXPECT_EQ(cases[i].found, Texts(list));
    }
}
