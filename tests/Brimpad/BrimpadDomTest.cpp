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

// Asks the DOM directly through selectNodes, so that the answer does not depend on the node
// classes' own path handling. A failed query gives the entry "(failed)", which no case holds as
// text, and so cannot pass for an empty result.
std::vector<std::string> ByXPath(IXMLDOMNode* pFrom, const wchar_t* pwszPath)
{
    CBrimpadNodeList list;
    CBstr path(pwszPath);
    if (FAILED(pFrom->selectNodes(path.Get(), list.Out()))) return {"(failed)"};
    return Texts(list);
}

}  // namespace

// No expected texts are written down: for each case the DOM's selectNodes sets the standard.
// SelectAll must give the same texts in the same order, and SelectSingle the first of them, or a
// null node where there are none.
TEST(BrimpadNode, PlainPathsFindWhatXPathFinds)
{
    // Declared before the COM pointers so that it is destroyed after them; they must be released
    // while the apartment still exists.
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
        {"a declaration, comments and instructions around the root",
         "<?xml version=\"1.0\"?><!--c--><?r d?><r><a>1</a></r><!--e--><?r f?>", L"/r/a", L"/r"},
        {"an instruction named like the step", "<r><?a d?><a>1</a><?a e?></r>", L"/r/a", L"/r"},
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
        // Nothing found must show as a null node, which a caller can tell from an element that is
        // present but empty.
        if (expected.empty()) {
            EXPECT_TRUE(first.IsNull());
        } else {
            EXPECT_EQ(expected.front(), (LPCSTR)first.Text());
        }
    }
}

// Predicates, descendant steps, wildcards, attributes and relative paths cannot be followed by
// comparing names alone. Here the expected texts are written out, so the test does not rest on a
// second query.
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

// A value is read from an element's one text node when the DOM's whitespace
// rules cannot change it; whatever the element holds, the text must be the
// one the DOM itself gives for the element.
TEST(BrimpadNode, TextIsTheDomsTextOfTheElement)
{
    CComApartment apartment;
    const struct {
        const char* name;
        const char* inner;
    } cases[] = {
        {"plain", "abc"},
        {"Korean", "빨래하기 좋은 날입니다."},
        {"blanks at the ends", "  서울  "},
        {"a blank at one end", "x "},
        {"a run of blanks inside", "a  b"},
        {"tab and line breaks inside", "a\tb\nc\r\nd"},
        {"only blanks", "   "},
        {"entities", "a &amp; b &lt;c&gt; &quot;d&quot;"},
        {"character references", "&#xAC00;&#xB098; &#65;"},
        {"a no-break space at the end", "x&#160;"},
        {"an ideographic space at the ends", "&#x3000;x&#x3000;"},
        {"a CDATA section", "<![CDATA[<b>not markup</b>]]>"},
        {"a CDATA section with blanks", "<![CDATA[  x  ]]>"},
        {"an empty CDATA section", "<![CDATA[]]>"},
        {"text and CDATA", "a<![CDATA[b]]>c"},
        {"two CDATA sections", "<![CDATA[a]]><![CDATA[b]]>"},
        {"a comment before the text", "<!--c-->x"},
        {"a processing instruction after the text", "x<?p d?>"},
        {"empty", ""},
        {"a child element", "<b>1</b>"},
        {"text around a child element", "x <b>1</b> y"},
        {"nested elements", "<b><c>1</c><c>2</c></b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner text goes into the markup unescaped, so entities, CDATA sections and comments
        // reach the XML parser as such and are not taken for literal characters.
        const std::string docText = std::string("<r><a>") + c.inner + "</a></r>";
        CComPtr<IXMLDOMDocument> doc;
        ASSERT_TRUE(CXmlDomLoader::Load(docText.c_str(), -1, doc));
        CBrimpadNode a = CBrimpadNode(doc.Get()).SelectSingle(L"/r/a");
        ASSERT_FALSE(a.IsNull());
        CBstr domText;
        // The standard is get_text on the very node that is tested, whatever the DOM makes of
        // blanks, line breaks or nested elements.
        ASSERT_TRUE(SUCCEEDED(a.Get()->get_text(domText.Out())));
        CBstr text;
        ASSERT_TRUE(a.TextWide(text));
        // Both strings are built with their counted lengths, so a lost or added blank at an end
        // shows as a difference. The next check repeats the comparison after conversion to the
        // system code page.
        EXPECT_EQ(std::wstring(domText.Chars(), domText.Length()), std::wstring(text.Chars(), text.Length()));
        EXPECT_EQ(std::string(WideToAnsi(domText.Chars(), (int)domText.Length())), std::string(a.Text()));
    }
}

// Attributes are looked up through the element; the value must be the DOM
// text of the attribute node of that name, and a missing one leaves the
// default.
TEST(BrimpadNode, AttributeIsTheDomsTextOfTheAttribute)
{
    CComApartment apartment;
    const struct {
        const char* name;
        const char* attrs;
        const wchar_t* lookup;
    } cases[] = {
        {"plain", "n=\"12\"", L"n"},
        {"Korean", "n=\"서울 날씨\"", L"n"},
        {"blanks at the ends", "n=\"  7  \"", L"n"},
        {"a run of blanks inside", "n=\"a  b\"", L"n"},
        {"tab and line break references", "n=\"a&#9;b&#10;c\"", L"n"},
        {"entities", "n=\"&lt;&amp;&quot;\"", L"n"},
        {"empty", "n=\"\"", L"n"},
        {"the one of that exact name", "N=\"1\" n=\"2\"", L"n"},
        {"a prefixed name", "xmlns:p=\"urn:p\" p:n=\"3\" n=\"4\"", L"p:n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string docText = std::string("<r><a ") + c.attrs + "/></r>";
        CComPtr<IXMLDOMDocument> doc;
        ASSERT_TRUE(CXmlDomLoader::Load(docText.c_str(), -1, doc));
        CBrimpadNode a = CBrimpadNode(doc.Get()).SelectSingle(L"/r/a");
        ASSERT_FALSE(a.IsNull());
        CComPtr<IXMLDOMNamedNodeMap> attrs;
        // The standard value takes another route than the tested one: through the attribute map
        // and the attribute's own node. For p:n the lookup uses the whole qualified name, so the
        // plain n beside it must not be returned.
        ASSERT_TRUE(SUCCEEDED(a.Get()->get_attributes(attrs.Out())) && !attrs.IsNull());
        CBstr name(c.lookup);
        CComPtr<IXMLDOMNode> attr;
        ASSERT_TRUE(SUCCEEDED(attrs->getNamedItem(name.Get(), attr.Out())) && !attr.IsNull());
        CBstr domText;
        ASSERT_TRUE(SUCCEEDED(attr->get_text(domText.Out())));
        // A start value found in no case, so that an Attribute call that reports success without
        // writing is noticed.
        CString value = "unset";
        ASSERT_TRUE(a.Attribute(c.lookup, value));
        EXPECT_EQ(std::string(WideToAnsi(domText.Chars(), (int)domText.Length())), std::string(value));
        // An attribute that exists is converted by the rules of wcstol, even when it holds no
        // number: "  7  " gives 7, while "a  b" and the empty value give 0. The default of -5 is
        // for a missing attribute alone.
        EXPECT_EQ((int)wcstol(domText.Chars(), nullptr, 10), a.AttributeInt(c.lookup, -5));
    }
    CComPtr<IXMLDOMDocument> doc;
    ASSERT_TRUE(CXmlDomLoader::Load("<r n=\"1\"/>", -1, doc));
    CBrimpadNode r = CBrimpadNode(doc.Get()).SelectSingle(L"/r");
    // A missing attribute must leave the caller's string untouched, which lets callers set a
    // default beforehand.
    CString value = "kept";
    EXPECT_FALSE(r.Attribute(L"m", value));
    EXPECT_EQ(std::string("kept"), std::string(value));
    EXPECT_EQ(-5, r.AttributeInt(L"m", -5));
    // The document node is not an element and has no attributes; the n of its root element must
    // not be found through it.
    EXPECT_FALSE(CBrimpadNode(doc.Get()).Attribute(L"n", value));
}

// Every value a reader keeps goes through this conversion, ASCII ones by a
// copy of their own: each text must come out as the system's conversion
// gives it, ended at a U+0000 like every other text.
TEST(WideToAnsi, GivesTheSystemsConversion)
{
    const struct {
        const char* name;
        // A wide string object and not a pointer, because two cases hold U+0000 in the middle and
        // need their length given explicitly.
        std::wstring text;
    } cases[] = {
        {"ASCII", L"http://127.0.0.1/image/c101.bmp"},
        {"control characters and DEL", std::wstring(L"a\tb\r\nc\x7f", 7)},
        {"Korean", L"\xC624\xB298\xC758 \xC18C\xC2DD"},
        {"ASCII then Korean", L"c101 \xC11C\xC6B8"},
        {"just past ASCII", L"a\x80" L"b"},
        {"a character the code page lacks", L"x\x263Ay"},
        {"U+0000 inside ASCII", std::wstring(L"ab\0cd", 5)},
        {"U+0000 inside Korean", std::wstring(L"\xC11C\0\xC6B8", 3)},
        {"one character", L"Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = (int)c.text.size();
        char expected[256] = {0};
        // With an explicit length the system writes no terminator; the zeroed buffer and the byte
        // held back supply it. Building the expected string then stops at the first zero, so
        // "ab\0cd" is expected as "ab".
        ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, c.text.data(), n, expected, sizeof(expected) - 1, NULL, NULL), 0);
        EXPECT_EQ(std::string(expected), std::string(WideToAnsi(c.text.data(), n)));
        // The form without a length takes a terminated text, so the cases with U+0000 inside are
        // left to the counted form.
        if (c.text.find(L'\0') == std::wstring::npos) {
            EXPECT_EQ(std::string(expected), std::string(WideToAnsi(c.text.c_str())));
        }
    }
    // Empty input is checked apart from the table, because WideCharToMultiByte returns 0 for a
    // length of 0, which the assertion above would take for a failure.
    EXPECT_EQ(std::string(), std::string(WideToAnsi(L"", 0)));
    EXPECT_EQ(std::string(), std::string(WideToAnsi(NULL)));
}
