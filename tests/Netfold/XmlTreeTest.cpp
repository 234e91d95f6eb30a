// The node tree of the exported parser classes against the platform's real
// DOM parser: what a text reads into, what is written back, and the texts
// that must not load.
#include "CommXmlParser.h"
#include "WidgetXmlParser.h"
#include "XmlDomReader.h"
#include "ZEMAXmlParser.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <objbase.h>
#include <msxml2.h>
#include <stdio.h>
#include <string>
#include <thread>

namespace {

// Lets the tests look at the tree the parser keeps.
template <class Parser>
class Inspectable : public Parser {
public:
    // The qualification with this-> is required: m_pRoot belongs to a base that depends on the
    // template argument, so the bare name would not be looked up there. The tree stays the
    // parser's, so the pointer must not be used after the parser is gone.
    const CXmlNode* Root() const { return this->m_pRoot; }
};
typedef Inspectable<CCommXmlParser> TreeParser;

// name[attr=value,...]{child,...}(text); the parts without content left out.
std::string Dump(const CXmlNode* pNode)
{
    std::string s = (LPCSTR)pNode->m_strName;
    if (!pNode->m_attributes.IsEmpty()) {
        s += '[';
        POSITION pos = pNode->m_attributes.GetHeadPosition();
        while (pos) {
            // The cast is unchecked, so the list may hold nothing but CXmlAttr objects.
            const CXmlAttr* pAttr = static_cast<const CXmlAttr*>(pNode->m_attributes.GetNext(pos));
            s += (LPCSTR)pAttr->m_strName;
            s += '=';
            s += (LPCSTR)pAttr->m_strValue;
            // GetNext has already moved pos on, so a non-null pos here means that another
            // attribute follows. That is how [k=v,K2=w,k3=] ends without a comma.
            if (pos) s += ',';
        }
        s += ']';
    }
    if (!pNode->m_children.IsEmpty()) {
        s += '{';
        // The child is fetched anew in the loop condition, so the walk ends at the first index for
        // which GetChild gives null.
        for (int i = 0; const CXmlNode* pChild = pNode->GetChild(i); ++i) {
            if (i) s += ',';
            s += Dump(pChild);
        }
        s += '}';
    }
    // The text comes last wherever it stood in the document, because a node has room for one text
    // only: "<a>x<b/>y</a>" gives a{b}(y).
    if (!pNode->m_strText.IsEmpty()) {
        s += '(';
        s += (LPCSTR)pNode->m_strText;
        s += ')';
    }
    return s;
}

// Parent, next and previous links agree with the children lists everywhere.
void ExpectLinked(const CXmlNode* pNode, const CXmlNode* pParent)
{
    EXPECT_EQ(pParent, pNode->m_pParent) << (LPCSTR)pNode->m_strName;
    int nCount = (int)pNode->m_children.GetCount();
    const CXmlNode* pPrev = NULL;
    for (int i = 0; i < nCount; ++i) {
        const CXmlNode* pChild = pNode->GetChild(i);
        // A failed ASSERT returns from this call only. The callers further up the recursion go on
        // with their next child.
        ASSERT_NE(nullptr, pChild);
        // For the first child pPrev is still NULL, so this also demands that the first child has
        // no previous link.
        EXPECT_EQ(pPrev, pChild->m_pPrev);
        if (pPrev) {
            EXPECT_EQ(pChild, pPrev->m_pNext);
        }
        ExpectLinked(pChild, pNode);
        pPrev = pChild;
    }
    // pPrev is now the last child, whose next link has to end the chain. For a node without
    // children it is still NULL and there is nothing to check.
    if (pPrev) {
        EXPECT_EQ(nullptr, pPrev->m_pNext);
    }
    // One past the end and a negative index must both give null. Dump and the level count in the
    // nesting test stop on the first of these.
    EXPECT_EQ(nullptr, pNode->GetChild(nCount));
    EXPECT_EQ(nullptr, pNode->GetChild(-1));
}

// Follows a path through the getters: "b/#1@x" is FindChild("b"), then
// GetChild(1), then FindAttribute("x"); without "@" the last node's text.
std::string Probe(const CXmlNode* pNode, const std::string& path)
{
    std::string steps = path;
    std::string attr;
    // at is kept after the split because it later decides between attribute and text. "g@k"
    // becomes steps "g" and attr "k"; "@k2" leaves steps empty, so the loop does not run and the
    // attribute is read from the starting node itself.
    size_t at = steps.find('@');
    if (at != std::string::npos) {
        attr = steps.substr(at + 1);
        steps.erase(at);
    }
    size_t start = 0;
    // A step that finds nothing makes pNode null and ends the walk at once, so later steps are not
    // tried on a missing node.
    while (pNode && start < steps.size()) {
        size_t end = steps.find('/', start);
        if (end == std::string::npos) end = steps.size();
        std::string step = steps.substr(start, end - start);
        pNode = step[0] == '#' ? pNode->GetChild(atoi(step.c_str() + 1)) : pNode->FindChild(step.c_str());
        // After the last step this lands one past the end of steps: for "b", end is 1 and start
        // becomes 2. The loop therefore tests with < and not for equality.
        start = end + 1;
    }
    if (!pNode) return "(null)";
    if (at == std::string::npos) return (LPCSTR)pNode->m_strText;
    const CXmlAttr* pAttr = pNode->FindAttribute(attr.c_str());
    // A missing attribute and a missing node both read "(null)", so a row that expects it does not
    // tell which of the two was absent.
    return pAttr ? (LPCSTR)pAttr->m_strValue : "(null)";
}

// When tree is NULL the three fields after it are not looked at. When probe is set, probed must be
// set as well, since it is compared with a std::string.
struct TreeCase {
    const char* label;
    const char* xml;
    const char* tree;     // NULL: the text must not load
    const char* written;  // GetXML after a successful load
    const char* probe;    // a path for Probe, or NULL
    const char* probed;
};

// The written form differs from the source in fixed ways: an attribute becomes name = "value" with
// a blank after it, a start tag is followed by a line break only if the node has children, and
// text comes after the children. So <a x="1"><b>t</b>u</a> becomes <a x = "1" >, <b >t</b> and
// u</a> on three lines, each ended by CR LF.
const TreeCase kTreeCases[] = {
    {"attribute, child and trailing text", "<a x=\"1\"><b>t</b>u</a>", "a[x=1]{b(t)}(u)",
     "<a x = \"1\" >\r\n<b >t</b>\r\nu</a>\r\n", "B", "t"},
    {"only the last text stays", "<a>x<b/>y</a>", "a{b}(y)", "<a >\r\n<b ></b>\r\ny</a>\r\n", "#0", ""},
    {"empty elements", "<e><f/><g></g></e>", "e{f,g}", "<e >\r\n<f ></f>\r\n<g ></g>\r\n</e>\r\n", "#1", ""},
    {"attribute order and quotes", "<e k='v' K2=\"w\" k3=''/>", "e[k=v,K2=w,k3=]",
     "<e k = \"v\" K2 = \"w\" k3 = \"\" ></e>\r\n", "@k2", "w"},
    {"missing attribute and child", "<e k='v'><f/></e>", "e[k=v]{f}", "<e k = \"v\" >\r\n<f ></f>\r\n</e>\r\n", "g@k",
     "(null)"},
    {"missing attribute", "<e k='v'/>", "e[k=v]", "<e k = \"v\" ></e>\r\n", "@x", "(null)"},
    {"entities read and written escaped", "<a v=\"&quot;&amp;&lt;&gt;'\">&amp;&lt;&gt;\"</a>",
     "a[v=\"&<>']("
     "&<>\")",
     "<a v = \"&quot;&amp;&lt;&gt;'\" >&amp;&lt;&gt;\"</a>\r\n", "@V", "\"&<>'"},
    {"CDATA is text", "<a><![CDATA[<b>&]]></a>", "a(<b>&)", "<a >&lt;b&gt;&amp;</a>\r\n", NULL, NULL},
    {"comments and instructions skipped", "<?xml version=\"1.0\"?><!-- c --><a><!--x--><?pi y?><b>1</b><!--z--></a>",
     "a{b(1)}", "<a >\r\n<b >1</b>\r\n</a>\r\n", "b", "1"},
    {"blank text between elements dropped", "<a>\r\n  <b>1</b>\r\n  <c>2</c>\r\n</a>", "a{b(1),c(2)}",
     "<a >\r\n<b >1</b>\r\n<c >2</c>\r\n</a>\r\n", "C", "2"},
    {"names matched without regard to case", "<Root><HEAD Code=\"5\">x</HEAD><head code=\"6\"/></Root>",
     "Root{HEAD[Code=5](x),head[code=6]}", NULL, "head@CODE", "5"},
    {"base names, full attribute names", "<p:a xmlns:p=\"urn:x\"><p:b p:k=\"1\">t</p:b></p:a>",
     "a[xmlns:p=urn:x]{b[p:k=1](t)}", "<a xmlns:p = \"urn:x\" >\r\n<b p:k = \"1\" >t</b>\r\n</a>\r\n", "b@P:K", "1"},
    {"Korean text, names and values", "<메시지 종류=\"알림\"><제목>안녕하세요</제목>한글 텍스트</메시지>",
     "메시지[종류=알림]{제목(안녕하세요)}(한글 텍스트)",
     "<메시지 종류 = \"알림\" >\r\n<제목 >안녕하세요</제목>\r\n한글 텍스트</메시지>\r\n", "제목", "안녕하세요"},
    // 갂 and 갵 differ only in a trail byte that a byte-wise comparison would
    // fold like the letters A and a.
    {"Korean names told apart by their trail byte", "<r><갂>a</갂><갵>b</갵></r>", "r{갂(a),갵(b)}", NULL, "갵", "b"},
    {"Korean attribute names told apart by their trail byte", "<r 갂=\"1\" 갵=\"2\"/>", "r[갂=1,갵=2]", NULL, "@갵",
     "2"},
    {"declared EUC-KR", "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><a k=\"값\">한글</a>", "a[k=값](한글)",
     "<a k = \"값\" >한글</a>\r\n", "@k", "값"},
    {"declared euc-kr in single quotes, standalone kept",
     "<?xml version='1.0' encoding='euc-kr' standalone='yes'?>\r\n<a>가</a>", "a(가)", NULL, NULL, NULL},
    {"declared ks_c_5601-1987 with blanks", "<?xml version=\"1.0\" encoding = \"ks_c_5601-1987\" ?><a>나</a>", "a(나)",
     NULL, NULL, NULL},
    {"declared UTF-8 over system code page text", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>다</a>", "a(다)", NULL,
     NULL, NULL},
    {"doctype inside a comment is only a comment", "<!-- <!DOCTYPE x> --><a/>", "a", "<a ></a>\r\n", NULL, NULL},
    // Which elements carry attributes is read from their start tags; tags
    // that are not elements must not put the reading out of step.
    {"tags inside a comment, CDATA and an instruction are not elements",
     "<r><!-- <a x='1'> --><a><![CDATA[<b y=\"2\">]]></a><?p <c z='3'>?><b k=\"v\"/><c/></r>",
     "r{a(<b y=\"2\">),b[k=v],c}", NULL, NULL, NULL},
    {"'>', '/' and '=' inside values", "<r><a v=\"x>y\" w='a/b=c'>t</a><b/><c u=\"&gt;\"/></r>",
     "r{a[v=x>y,w=a/b=c](t),b,c[u=>]}", NULL, NULL, NULL},
    {"line breaks and blanks inside tags", "<r\r\n><a\tx\r\n=\r\n'1'\r\n/><b\n/><c\ty = \"2\" ></c></r>",
     "r{a[x=1],b,c[y=2]}", NULL, NULL, NULL},
    {"an attribute far down after many elements without",
     "<r><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a n=\"13\"/></r>", "r{a,a,a,a,a,a,a,a,a,a,a,a,a[n=13]}",
     NULL, NULL, NULL},
    {"a declaration only and a prefixed element", "<r xmlns:p=\"urn:p\"><p:a/><p:b p:c=\"1\"/></r>",
     "r[xmlns:p=urn:p]{a,b[p:c=1]}", NULL, NULL, NULL},
    {"Korean names with and without attributes", "<루트><항목/><항목 값=\"하나\"/><항목>둘</항목></루트>",
     "루트{항목,항목[값=하나],항목(둘)}", NULL, NULL, NULL},

    {"empty text", "", NULL, NULL, NULL, NULL},
    {"no element", "<?xml version=\"1.0\"?>", NULL, NULL, NULL, NULL},
    {"plain words", "not xml", NULL, NULL, NULL, NULL},
    {"unclosed", "<a><b>", NULL, NULL, NULL, NULL},
    {"crossed", "<a><b></a></b>", NULL, NULL, NULL, NULL},
    {"wrong end", "<a></b>", NULL, NULL, NULL, NULL},
    {"two roots", "<a/><b/>", NULL, NULL, NULL, NULL},
    {"unquoted attribute", "<a x=1/>", NULL, NULL, NULL, NULL},
    {"doubled attribute", "<a x='1' x='2'/>", NULL, NULL, NULL, NULL},
    {"bare ampersand", "<a>&</a>", NULL, NULL, NULL, NULL},
    {"undefined entity", "<a>&nope;</a>", NULL, NULL, NULL, NULL},
    {"unterminated declaration", "<?xml version=\"1.0\" encoding=\"EUC-KR\"", NULL, NULL, NULL, NULL},
    {"internal document type", "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>", NULL, NULL, NULL, NULL},
    {"document type after a comment", "<!-- c --><!DOCTYPE a><a/>", NULL, NULL, NULL, NULL},
};

}  // namespace

TEST(XmlTree, TableOfTexts)
{
    for (const TreeCase& c : kTreeCases) {
        SCOPED_TRACE(c.label);
        TreeParser parser;
        CString text(c.xml);
        int nResult = parser.Parse(text);
        if (!c.tree) {
            // A refused text must leave no partial tree behind: the result is 0, the root is null
            // and GetXML gives an empty string.
            EXPECT_EQ(0, nResult);
            EXPECT_EQ(nullptr, parser.Root());
            EXPECT_STREQ("", (LPCSTR)parser.GetXML());
            // A text that did not load leaves the parser free for another.
            CString good("<ok/>");
            EXPECT_EQ(1, parser.Parse(good));
            continue;
        }
        // A failed ASSERT leaves the whole test, so the rows after this one are not run. It is
        // needed here because the checks below dereference the root.
        ASSERT_EQ(1, nResult);
        ASSERT_NE(nullptr, parser.Root());
        EXPECT_EQ(c.tree, Dump(parser.Root()));
        ExpectLinked(parser.Root(), NULL);
        CString written = parser.GetXML();
        if (c.written) {
            // Both sides are char pointers, so EXPECT_EQ would compare addresses instead of
            // characters.
            EXPECT_STREQ(c.written, (LPCSTR)written);
        }
        if (c.probe) {
            EXPECT_EQ(c.probed, Probe(parser.Root(), c.probe));
        }

        // What is written back is XML again and reads into the same tree,
        // namespace prefixes of elements aside.
        TreeParser again;
        ASSERT_EQ(1, again.Parse(written)) << (LPCSTR)written;
        // The written text has line breaks that the source may lack, before child elements and
        // before trailing text. The two writings are equal only if reading drops those breaks
        // again; otherwise they would pile up with each round.
        EXPECT_STREQ((LPCSTR)written, (LPCSTR)again.GetXML());
    }
}

TEST(XmlTree, ParsesOnceInItsLife)
{
    TreeParser parser;
    CString first("<first a='1'/>");
    CString second("<second/>");
    ASSERT_EQ(1, parser.Parse(first));
    const CXmlNode* pRoot = parser.Root();
    // The second text is well formed, so the refusal comes only from the tree already held. The
    // same root pointer and the unchanged output show that the refused call did not touch that
    // tree. A failed load does not use up the parser, as the table test checks.
    EXPECT_EQ(0, parser.Parse(second));
    EXPECT_EQ(pRoot, parser.Root());
    EXPECT_STREQ("<first a = \"1\" ></first>\r\n", (LPCSTR)parser.GetXML());
}

TEST(XmlTree, DeepNestingWithinBoundsReadsAndWritesBack)
{
    // The limit counts elements, the root included, so exactly this many nested elements must
    // still load.
    const int nDepth = CXmlDomReader::kMaxDepth;
    std::string xml;
    std::string expected;
    for (int i = 0; i < nDepth; ++i) xml += "<n>";
    xml += "x";
    for (int i = 0; i < nDepth; ++i) xml += "</n>";
    // Only the innermost element has no children and stays on one line with its text; the nDepth -
    // 1 around it break after the start tag. With a depth of 3 this gives two lines "<n >", one
    // line "<n >x</n>" and two lines "</n>".
    for (int i = 0; i < nDepth - 1; ++i) expected += "<n >\r\n";
    expected += "<n >x</n>\r\n";
    for (int i = 0; i < nDepth - 1; ++i) expected += "</n>\r\n";

    TreeParser parser;
    CString text(xml.c_str());
    ASSERT_EQ(1, parser.Parse(text));
    EXPECT_EQ(expected, (LPCSTR)parser.GetXML());
    int nLevels = 0;
    // Counting down the first children proves that no level was dropped or merged, independently
    // of the writer.
    for (const CXmlNode* p = parser.Root(); p; p = p->GetChild(0)) ++nLevels;
    EXPECT_EQ(nDepth, nLevels);
}

TEST(XmlTree, HostileNestingIsRefusedWithoutCrashing)
{
    // One more than the limit is the first depth to be refused, which together with the test above
    // pins the limit from both sides. At 100000 levels, code that recursed once per level could
    // run out of stack while reading or while freeing.
    for (int nDepth : {CXmlDomReader::kMaxDepth + 1, 100000}) {
        SCOPED_TRACE(nDepth);
        std::string xml;
        for (int i = 0; i < nDepth; ++i) xml += "<n>";
        for (int i = 0; i < nDepth; ++i) xml += "</n>";
        TreeParser parser;
        CString text(xml.c_str());
        EXPECT_EQ(0, parser.Parse(text));
        EXPECT_EQ(nullptr, parser.Root());
    }
}

TEST(XmlTree, NothingOutsideTheTextIsFetched)
{
    std::string dir = testsupport::ScratchDir("xmltree-external");
    std::string secret = dir + "\\secret.txt";
    std::string dtd = dir + "\\outside.dtd";
    // Both files really exist with the marker inside, so a reference that was followed would
    // succeed and bring SECRET into the result. With missing files a refusal would prove nothing.
    FILE* f = fopen(secret.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("SECRET", f);
    fclose(f);
    f = fopen(dtd.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("<!ENTITY leak \"SECRET\">", f);
    fclose(f);
    std::string secretUrl = "file:///" + secret;
    std::string dtdUrl = "file:///" + dtd;

    // The fourth text uses no entity, so its refusal cannot come from an unresolved reference. The
    // last one names nothing outside itself but grows when expanded: a0 has 10 characters, a1 8
    // times that, 80, a2 640 and a3 6 times that, 3840.
    const std::string texts[] = {
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret + "\">]><a>&x;</a>",
        "<!DOCTYPE a SYSTEM \"" + dtdUrl + "\"><a>&leak;</a>",
        "<!DOCTYPE a SYSTEM \"" + dtdUrl + "\"><a/>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]><a>&leak;</a>",
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY a0 \"xxxxxxxxxx\"><!ENTITY a1 \"&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;\">"
        "<!ENTITY a2 \"&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;\"><!ENTITY a3 \"&a2;&a2;&a2;&a2;&a2;&a2;\">]>"
        "<a>&a3;</a>",
    };
    for (const std::string& xml : texts) {
        SCOPED_TRACE(xml);
        TreeParser parser;
        CString text(xml.c_str());
        EXPECT_EQ(0, parser.Parse(text));
        // The output is searched as well as the result code, so marker text left behind by a
        // refused load would still be noticed.
        EXPECT_EQ(std::string::npos, std::string((LPCSTR)parser.GetXML()).find("SECRET"));
    }
}

TEST(XmlTree, CopiesNeverShareATree)
{
    // The source is on the heap so that it can be deleted while its copies live on. A copy that
    // still pointed into the source's tree would then read freed nodes.
    Inspectable<CCommXmlParser>* pSource = new Inspectable<CCommXmlParser>;
    CString text("<a x=\"1\"><b>t</b><c k=\"v\">u</c></a>");
    ASSERT_EQ(1, pSource->Parse(text));
    CString expected = pSource->GetXML();

    Inspectable<CCommXmlParser> copied(*pSource);
    Inspectable<CCommXmlParser> assigned;
    CString other("<other/>");
    // The target gets a tree of its own first, so the assignment has to replace one and not merely
    // fill an empty parser.
    ASSERT_EQ(1, assigned.Parse(other));
    assigned = *pSource;
    ASSERT_NE(nullptr, copied.Root());
    ASSERT_NE(nullptr, assigned.Root());
    EXPECT_NE(pSource->Root(), copied.Root());
    EXPECT_NE(pSource->Root(), assigned.Root());
    // Different roots alone do not prove a full copy. This walk compares each parent and sibling
    // link with the nodes of the copy, so a link still leading into the source's tree fails here.
    ExpectLinked(copied.Root(), NULL);
    ExpectLinked(assigned.Root(), NULL);

    // The copies outlive their source whole.
    delete pSource;
    EXPECT_STREQ((LPCSTR)expected, (LPCSTR)copied.GetXML());
    EXPECT_STREQ((LPCSTR)expected, (LPCSTR)assigned.GetXML());
    EXPECT_EQ("a[x=1]{b(t),c[k=v](u)}", Dump(copied.Root()));

    // Like the original, a copy that holds a tree reads no other text.
    CString more("<more/>");
    EXPECT_EQ(0, copied.Parse(more));

    // An assignment that freed its own tree before copying would be reading freed nodes here,
    // since source and target are the same object.
    assigned = assigned;
    EXPECT_STREQ((LPCSTR)expected, (LPCSTR)assigned.GetXML());

    // Copying an empty parser empties the target and leaves it free to read.
    Inspectable<CCommXmlParser> empty;
    assigned = empty;
    EXPECT_EQ(nullptr, assigned.Root());
    Inspectable<CCommXmlParser> emptyCopy(empty);
    EXPECT_EQ(nullptr, emptyCopy.Root());
    // The target has held two trees by now, yet it reads again: what blocks Parse is a tree being
    // held, not an earlier call.
    EXPECT_EQ(1, assigned.Parse(more));
}

TEST(XmlTree, EveryParserClassCopiesItsTree)
{
    CString text("<w id=\"7\"><x>한글</x></w>");
    const char* expected = "<w id = \"7\" >\r\n<x >한글</x>\r\n</w>\r\n";

    // The same copy, assign and delete steps are repeated for the other parser classes, because a
    // derived class can have copy operations of its own.
    CWidgetXmlParser* pWidget = new CWidgetXmlParser;
    ASSERT_EQ(1, pWidget->Parse(text));
    CWidgetXmlParser widgetCopy(*pWidget);
    CWidgetXmlParser widgetAssigned;
    widgetAssigned = *pWidget;
    delete pWidget;
    EXPECT_STREQ(expected, (LPCSTR)widgetCopy.GetXML());
    EXPECT_STREQ(expected, (LPCSTR)widgetAssigned.GetXML());

    CZEMAXmlParser* pZema = new CZEMAXmlParser("2.0");
    ASSERT_EQ(1, pZema->Parse(text));
    CZEMAXmlParser zemaCopy(*pZema);
    // The target is built with another argument than the source, and its output must nevertheless
    // match the source's tree after the assignment.
    CZEMAXmlParser zemaAssigned(CString("3.0"));
    zemaAssigned = *pZema;
    delete pZema;
    EXPECT_STREQ(expected, (LPCSTR)zemaCopy.GetXML());
    EXPECT_STREQ(expected, (LPCSTR)zemaAssigned.GetXML());

    // Through the base's virtual operations, as a holder of any of them would.
    CXmlParserBase* pBase = new CCommXmlParser;
    EXPECT_EQ(1, pBase->Parse(text));
    EXPECT_STREQ(expected, (LPCSTR)pBase->GetXML());
    // Deleting through the base pointer is defined only while the destructor of CXmlParserBase is
    // virtual.
    delete pBase;
}

namespace {

// Bytes in use on the runtime's heap, which every module of the suite shares.
long long HeapBytesInUse()
{
    // A zeroed structure makes _heapwalk start at the first entry. The same structure then carries
    // the position from call to call, so it must not be reset inside the loop.
    _HEAPINFO info = {};
    long long nBytes = 0;
    int status;
    while ((status = _heapwalk(&info)) == _HEAPOK) {
        if (info._useflag == _USEDENTRY) nBytes += (long long)info._size;
    }
    // Only _HEAPEND means that the walk reached its end. Any other status gives -1, so that a
    // partial sum is not taken for a total; the caller checks for it.
    return status == _HEAPEND ? nBytes : -1;
}

}  // namespace

TEST(XmlTree, NothingLeaks)
{
    CString text(
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><r><head><msgType trId=\"9\">MSG_RES_PULL</msgType>"
        "</head><body><widget id=\"w\" name=\"이름\" version=\"1\">제목<pack id=\"p\" select=\"yes\">"
        "<iod id=\"1\" select=\"\">하나</iod><iod id=\"2\" select=\"\">둘</iod></pack></widget>"
        "</body></r>");
    CString bad("<r><unclosed></r>");
    // The objects are local to the lambda, so whatever is still allocated after a round was lost
    // by one of them. The round covers loading, copying, assigning to an empty parser and over a
    // held tree, and writing.
    auto round = [&]() {
        CZEMAXmlParser parser;
        parser.Parse(text);
        CZEMAXmlParser copy(parser);
        CZEMAXmlParser assigned;
        assigned = copy;
        assigned = parser;
        CString written = assigned.GetXML();
        CPackInfo pack;
        parser.GetPack(0, &pack);
        // The second call gets the pack that was already passed once, so earlier contents that
        // were not released would be counted.
        parser.GetPack(0, &pack);
        // The crossed tags make this load fail, which puts the clean-up on the failure path into
        // the measurement too.
        CCommXmlParser failing;
        failing.Parse(bad);
    };
    round();  // first use settles the runtime's own allocations
    long long nBefore = HeapBytesInUse();
    ASSERT_GE(nBefore, 0) << "the runtime heap cannot be walked";
    for (int i = 0; i < 200; ++i) round();
    long long nAfter = HeapBytesInUse();
    // One lost node or string a round would show as several kilobytes.
    EXPECT_LT(nAfter - nBefore, 2048) << nBefore << " -> " << nAfter;
}

TEST(XmlTree, ComStateOfTheCallerIsKept)
{
    // A thread that never joined COM is served and left as it was.
    bool bParsed = false;
    HRESULT hrAfter = E_FAIL;
    // A new thread has a COM state that nothing else in the process has set up for it, unlike the
    // thread that runs the tests. The results are captured by reference and may be read only after
    // join.
    std::thread plain([&] {
        CCommXmlParser parser;
        CString text("<a>1</a>");
        bParsed = parser.Parse(text) == 1;
        // CoInitializeEx serves as the probe: it gives S_OK only if COM is not initialized on this
        // thread, S_FALSE if it already is in the same mode, and an error if the mode differs.
        // S_OK therefore shows that Parse left nothing behind.
        hrAfter = CoInitializeEx(NULL, COINIT_MULTITHREADED);
        if (SUCCEEDED(hrAfter)) CoUninitialize();
    });
    plain.join();
    EXPECT_TRUE(bParsed);
    EXPECT_EQ(S_OK, hrAfter);

    // A thread in the multithreaded apartment stays in it.
    std::thread mta([&] {
        HRESULT hr = CoInitializeEx(NULL, COINIT_MULTITHREADED);
        CCommXmlParser parser;
        CString text("<a>1</a>");
        bParsed = parser.Parse(text) == 1;
        // Here S_FALSE is the wanted answer. S_OK would mean that the parser had undone the
        // caller's own initialization, and an error that the thread had changed its apartment.
        hrAfter = CoInitializeEx(NULL, COINIT_MULTITHREADED);
        // S_FALSE counts as success and has to be balanced like S_OK, so this thread needs two
        // CoUninitialize calls.
        if (SUCCEEDED(hrAfter)) CoUninitialize();
        if (SUCCEEDED(hr)) CoUninitialize();
    });
    mta.join();
    EXPECT_TRUE(bParsed);
    EXPECT_EQ(S_FALSE, hrAfter);
}

namespace {

// The element r/a of a text loaded straight into the platform's DOM.
IXMLDOMNode* LoadFirstChildOfRoot(const std::string& xml, IXMLDOMDocument** ppDoc)
{
    static const CLSID kClsid = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
    static const IID kIid = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    *ppDoc = nullptr;
    if (FAILED(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIid, reinterpret_cast<void**>(ppDoc))))
        return nullptr;
    (*ppDoc)->put_async(VARIANT_FALSE);
    // Two wide characters per byte are more than the conversion needs, and the extra one keeps
    // &wide[0] valid for an empty text. The resize then cuts the buffer to the converted length;
    // no terminator is counted because the input length is explicit.
    std::wstring wide(xml.size() * 2 + 1, L'\0');
    wide.resize((size_t)MultiByteToWideChar(CP_ACP, 0, xml.c_str(), (int)xml.size(), &wide[0], (int)wide.size()));
    // loadXML takes a BSTR, which carries its length in front of the characters, so a plain wide
    // pointer will not do.
    BSTR text = SysAllocStringLen(wide.data(), (UINT)wide.size());
    VARIANT_BOOL ok = VARIANT_FALSE;
    (*ppDoc)->loadXML(text, &ok);
    SysFreeString(text);
    IXMLDOMElement* root = nullptr;
    // The flag is tested because loadXML reports malformed text through it, and the call's own
    // result is not looked at. The root is tested for null separately, since a document without
    // one is not a failing HRESULT.
    if (ok != VARIANT_TRUE || FAILED((*ppDoc)->get_documentElement(&root)) || !root) return nullptr;
    IXMLDOMNode* a = nullptr;
    root->get_firstChild(&a);
    // The child holds its own reference, so it outlives this one. The returned node and the
    // document are the caller's to release.
    root->Release();
    return a;
}

std::string Narrow(BSTR b)
{
    if (!b) return std::string();
    // The first call only measures the bytes and the second converts. The length comes from
    // SysStringLen and not from a terminator, so n counts text alone; 서울 takes 4 bytes in code
    // page 949. For an empty string n is 0 and the second call is skipped.
    int n = WideCharToMultiByte(CP_ACP, 0, b, (int)SysStringLen(b), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, b, (int)SysStringLen(b), &s[0], n, nullptr, nullptr);
    return s;
}

}  // namespace

// Texts and attribute values are read from the nodes' values where the DOM's
// whitespace rules cannot change them; either way each must be what the DOM
// itself gives as the text of that node.
TEST(XmlTree, TextsAndValuesAreTheDomsTexts)
{
    // This test talks to the DOM itself, so its thread must join COM first. The matching
    // CoUninitialize comes after the loop, when the interface pointers have been released.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const struct {
        const char* name;
        const char* value;  // used as the element's content and as the attribute's value
    } cases[] = {
        {"plain", "abc"},
        {"Korean", "빨래하기 좋은 날입니다."},
        {"blanks at the ends", "  서울  "},
        {"a blank at one end", "x "},
        {"a run of blanks inside", "a  b"},
        {"tab and line break references", "a&#9;b&#10;c&#13;d"},
        {"entities", "a &amp; b &lt;c&gt; &quot;d&quot;"},
        {"a no-break space at the end", "x&#160;"},
        {"an ideographic space at the ends", "&#x3000;x&#x3000;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One value serves in both places, which matters because XML treats them differently: a
        // literal tab in an attribute value is normalized to a blank, while the reference &#9;
        // keeps the tab.
        const std::string xml = std::string("<r><a n=\"") + c.value + "\">" + c.value + "</a></r>";
        IXMLDOMDocument* doc = nullptr;
        IXMLDOMNode* a = LoadFirstChildOfRoot(xml, &doc);
        ASSERT_NE(nullptr, a);
        IXMLDOMNode* textNode = nullptr;
        // The last child is taken because the parser, too, keeps only the last text of an element.
        a->get_lastChild(&textNode);
        BSTR domText = nullptr;
        if (textNode) textNode->get_text(&domText);
        IXMLDOMNamedNodeMap* attrs = nullptr;
        a->get_attributes(&attrs);
        IXMLDOMNode* attr = nullptr;
        if (attrs) attrs->get_item(0, &attr);
        BSTR domValue = nullptr;
        if (attr) attr->get_text(&domValue);
        // The values are copied into strings before the BSTRs are freed below. Narrow turns a null
        // BSTR into an empty string, so a missing node needs no branch of its own.
        const std::string expectedText = Narrow(domText);
        const std::string expectedValue = Narrow(domValue);
        SysFreeString(domText);
        SysFreeString(domValue);
        if (attr) attr->Release();
        if (attrs) attrs->Release();
        if (textNode) textNode->Release();
        a->Release();
        doc->Release();

        TreeParser parser;
        CString text(xml.c_str());
        ASSERT_EQ(1, parser.Parse(text));
        const CXmlNode* pA = parser.Root()->GetChild(0);
        ASSERT_NE(nullptr, pA);
        EXPECT_EQ(expectedText, std::string(pA->m_strText));
        const CXmlAttr* pAttr = pA->FindAttribute("n");
        ASSERT_NE(nullptr, pAttr);
        EXPECT_EQ(expectedValue, std::string(pAttr->m_strValue));
    }
    CoUninitialize();
}
