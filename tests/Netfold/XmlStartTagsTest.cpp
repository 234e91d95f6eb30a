// The start tags the parser classes read from the text to know which
// elements can carry attributes: every element's tag in document order, and
// nothing else, or no hints at all.
#include "XmlStartTags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The base names the scan expects, each with '+' when its tag has an '='.
std::vector<std::string> Walk(const char* text, const std::vector<std::string>& names, bool* pAllMatched)
{
    CXmlStartTags tags;
    std::vector<std::string> out;
    if (!tags.Scan(text, (int)strlen(text))) return {"(no hints)"};
    for (const std::string& name : names) {
        out.push_back(name + (tags.MayHaveAttributes(CString(name.c_str())) ? "+" : ""));
    }
    *pAllMatched = tags.AllMatched();
    return out;
}

}  // namespace

TEST(XmlStartTags, OneHintPerElementInDocumentOrder)
{
    const struct {
        const char* label;
        const char* text;
        std::vector<std::string> names;     // the DOM's elements, in document order
        std::vector<std::string> expected;  // as Walk gives them
        bool allMatched;
    } cases[] = {
        {"declaration, comment and instruction before the root",
         "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><!-- <x a='1'> --><?p <y b='2'>?><r><a/></r>", {"r", "a"},
         {"r", "a"}, true},
        {"tags in CDATA and comments are not elements", "<r><![CDATA[<a x='1'>]]><!--<b y='2'/>--><c z=\"3\"/></r>",
         {"r", "c"}, {"r", "c+"}, true},
        {"'>' inside a quoted value", "<r v=\"a>b\"><s/></r>", {"r", "s"}, {"r+", "s"}, true},
        {"prefixes are not part of the base name", "<p:r xmlns:p=\"u\"><p:a/></p:r>", {"r", "a"}, {"r+", "a"}, true},
        {"Korean names", "<루트><항목 값=\"1\"/></루트>", {"루트", "항목"}, {"루트", "항목+"}, true},
        {"an element the text does not show puts it out of step for good", "<r><a/><b x='1'/></r>",
         {"r", "z", "b"}, {"r", "z+", "b+"}, false},
        {"more elements than tags", "<r/>", {"r", "a"}, {"r", "a+"}, false},
        {"fewer elements than tags", "<r><a/></r>", {"r"}, {"r"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bool bAllMatched = !c.allMatched;
        EXPECT_EQ(c.expected, Walk(c.text, c.names, &bAllMatched));
        EXPECT_EQ(c.allMatched, bAllMatched);
    }
}

TEST(XmlStartTags, TextsNotLaidOutAsADocumentGiveNoHints)
{
    const char* texts[] = {
        "", "plain words", "<!DOCTYPE r><r/>", "<r><!-- open", "<r><![CDATA[ open", "<?p open", "<r a='>",
        "<r></r", "< r/>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CXmlStartTags tags;
        EXPECT_FALSE(tags.Scan(text, (int)strlen(text)));
        EXPECT_TRUE(tags.MayHaveAttributes("r"));
        EXPECT_FALSE(tags.AllMatched());
    }
}
