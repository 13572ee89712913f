/*
 * Tests the script functions that parse XML text or files into XmlNode trees and write trees back
 * out. Most tests run a script in the fixture's engine and compare its boolean or string result;
 * RoundTrip chains parse and write so that one string shows the effect of both. The last test
 * calls the C++ functions directly, outside a running script, where they fail and leave the output
 * string untouched.
 */
#include "Orvex/AngelScriptEngine/CScriptXmlNode.h"

#include "ScriptEngineFixture.h"
#include "Support/ScopedTempFolder.h"

#include <fstream>

namespace
{

class CScriptXmlNodeTest : public OrvexTest::ScriptEngineTest
{
protected:
    void SetUp() override
    {
        OrvexTest::ScriptEngineTest::SetUp();
        // The engine keeps the address of m_source, so assigning the member later changes what
        // scripts read as source.
        ASSERT_TRUE(engine.RegisterGlobalProperty("string source", &m_source, &log));
    }

    // Parses `xml` and writes it back compact with sorted attributes.
    std::string RoundTrip(const std::string& xml)
    {
        m_source = xml;
        // The two markers keep a failed parse apart from a failed write.
        return Text("XmlNode@ n = XmlParse(source); string text; if (n is null) return \"<null>\";"
                    "return XmlWrite(n, text, true) ? text : \"<false>\";");
    }

    std::string m_source;
};

TEST_P(CScriptXmlNodeTest, ParsingSkipsWhatPrecedesTheRootAndKeepsEveryChildKind)
{
    // The declaration and the comment ahead of the root are dropped; the writer puts its own
    // declaration first and sorts the attributes b, a into a, b.
    EXPECT_EQ(RoundTrip("<?xml version=\"1.0\"?><!-- before --><root b=\"2\" a=\"1\"><!--c-->text<e/></root>"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root a=\"1\" b=\"2\"><!--c-->text<e/></root>");
    EXPECT_TRUE(Check("XmlNode@ n = XmlParse(\"<!-- c --><r x='1'>t<!--k--></r>\");"
                      "return n.type == kXmlElement && n.name == \"r\" && string(n.attributes[\"x\"]) == \"1\""
                      " && n.childNodes.length() == 2 && n.childNodes[0].type == kXmlText"
                      " && n.childNodes[0].name == \"t\" && n.childNodes[1].type == kXmlComment"
                      " && n.childNodes[1].name == \"k\";"));
}

TEST_P(CScriptXmlNodeTest, BadInputGivesANullHandle)
{
    // In turn: a child left unclosed, no input at all, text without an element, and an attribute
    // value whose quote never closes.
    const char* cases[] = {"<a><b></a>", "", "just text", "<a x=\"1></a>"};
    for (const char* xml : cases)
        EXPECT_EQ(RoundTrip(xml), "<null>") << xml;
    EXPECT_TRUE(Check("return XmlParseFile(\"/nonexistent/halvane.xml\") is null;"));
}

TEST_P(CScriptXmlNodeTest, SortedAttributesPrintEqualTreesAlike)
{
    // Both nodes get the same keys in opposite orders, z m a q c and c q a m z, so equal text
    // shows that insertion order has no effect. The attribute num holds a number instead of a
    // string and is left out of the output.
    EXPECT_TRUE(
        Check("XmlNode a; a.name = \"n\"; XmlNode b; b.name = \"n\";"
              "array<string> keys = {\"z\", \"m\", \"a\", \"q\", \"c\"};"
              "for (uint i = 0; i < keys.length(); ++i) a.attributes[keys[i]] = keys[i];"
              "for (int i = keys.length() - 1; i >= 0; --i) b.attributes[keys[i]] = keys[i];"
              "a.attributes[\"num\"] = 5; b.attributes[\"num\"] = 5;"
              "string ta; string tb; XmlWrite(a, ta, true); XmlWrite(b, tb, true);"
              "return ta == tb && ta.findFirst(\"a=\\\"a\\\" c=\\\"c\\\" m=\\\"m\\\" q=\\\"q\\\" z=\\\"z\\\"\") >= 0"
              " && ta.findFirst(\"num\") < 0;"));
}

TEST_P(CScriptXmlNodeTest, WriteRefusesUnknownTopTypesAndSkipsUnknownChildren)
{
    EXPECT_TRUE(Check("XmlNode n; n.type = XmlNodeType(7); string text; return !XmlWrite(n, text);"));
    // The child of type 7 and the null child leave no trace, while the text child after them is
    // still written, with its less-than sign escaped.
    EXPECT_EQ(Text("XmlNode n; n.name = \"r\"; XmlNode odd; odd.type = XmlNodeType(7); odd.name = \"x\";"
                   "XmlNode t; t.type = kXmlText; t.name = \"a<b\"; n.childNodes.insertLast(odd);"
                   "n.childNodes.insertLast(null); n.childNodes.insertLast(t);"
                   "string text; XmlWrite(n, text); return text;"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>a&lt;b</r>");
}

TEST_P(CScriptXmlNodeTest, WriteRefusesATreeThatContainsItselfOrNestsTooDeep)
{
    // n and c hold each other, so the write must fail instead of recursing forever; emptying
    // c.childNodes afterwards breaks the cycle of handles.
    EXPECT_TRUE(Check("XmlNode n; n.name = \"r\"; XmlNode c; c.name = \"c\"; n.childNodes.insertLast(c);"
                      "c.childNodes.insertLast(n); string text; bool written = XmlWrite(n, text);"
                      "c.childNodes.resize(0); return !written;"));
    // The loop adds 97 nodes below the root, making 98 levels, which still write and parse. One
    // more child makes 99, and the write is refused.
    EXPECT_TRUE(Check("XmlNode root; root.name = \"d\"; XmlNode@ last = root;"
                      "for (int i = 1; i < 98; ++i) { XmlNode c; c.name = \"d\"; last.childNodes.insertLast(c);"
                      " @last = c; }"
                      "string text; if (!XmlWrite(root, text)) return false;"
                      "if (XmlParse(text) is null) return false;"
                      "XmlNode c; c.name = \"d\"; last.childNodes.insertLast(c);"
                      "return !XmlWrite(root, text);"));
}

TEST_P(CScriptXmlNodeTest, FilesRoundTripIndented)
{
    Halvane::Testing::ScopedTempFolder folder;
    std::string path = (folder.Path() / "tree.xml").string();
    engine.RegisterGlobalProperty("string path", &path, &log);
    EXPECT_TRUE(Check("XmlNode n; n.name = \"root\"; n.attributes[\"v\"] = \"1\"; XmlNode c; c.name = \"child\";"
                      "n.childNodes.insertLast(c); return XmlWriteFile(n, path);"));
    std::ifstream file(path);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root v=\"1\">\n    <child/>\n</root>\n");
    EXPECT_TRUE(Check("XmlNode@ n = XmlParseFile(path); return n !is null && n.name == \"root\""
                      " && n.childNodes.length() == 1;"));
    EXPECT_TRUE(Check("XmlNode n; return !XmlWriteFile(n, \"/nonexistent/dir/x.xml\");"));
}

HALVANE_BOTH_CONVENTIONS(CScriptXmlNodeTest);

TEST(CScriptXmlNodeNoContextTest, NeedsAnActiveScriptContext)
{
    using namespace Orvex::AngelScriptEngine;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(nullptr));
    EXPECT_EQ(XmlParse("<a/>"), nullptr);
    EXPECT_EQ(XmlParseFile("/nonexistent.xml"), nullptr);
    // Created straight from C++, so the test holds this reference itself and gives it back with
    // Release instead of delete.
    CScriptXmlNode* node = new CScriptXmlNode(engine.GetScriptEngine());
    std::string text = "kept";
    EXPECT_FALSE(XmlWrite(*node, text, false));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(XmlWriteFile(*node, ::testing::TempDir() + "/halvane-none.xml", false));
    node->Release();
}

} // namespace
