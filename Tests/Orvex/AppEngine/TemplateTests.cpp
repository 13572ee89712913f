/*
 * Checks how the skin parser expands templates and repeats, records markup for later replay,
 * echoes it as XML, and carries templates and definitions through streams and between parsers.
 * Most cases parse a short document and compare the handler calls, written as "<B s=1>" and
 * "</B>", along with the result and messages. Cases that need the parser in the middle of a
 * document hook an element's start and act from there. The serialisation cases write into a memory
 * object and read it back, some from hand-built trees with broken counts or children.
 */
#include "Orvex/AppEngine/CDefineParser.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserToXmlString.h"
#include "Orvex/AppEngine/CTemplateParser.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using AppEngineTest::CParserFixture;
using AppEngineTest::CRecorder;
using Orvex::AppEngine::CDefineParser;
using Orvex::AppEngine::CSkinParser;
using Orvex::AppEngine::CSkinParserToXmlString;
using Orvex::AppEngine::CTemplateParser;
using Orvex::AppEngine::IParsedTemplate;
using Orvex::AppEngine::IParsedTemplateInstance;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Strings = std::vector<std::string>;

using AppEngineTest::CParsed;
using AppEngineTest::ExpectParsed;
using AppEngineTest::Parse;
using AppEngineTest::SParseCase;

// The children of BOX, X and Y, are replayed where the placeholder stands, inside ROW and before
// TEXT. Neither TEMPLATE nor BOX gives an event of its own.
TEST(Templates, InnerContentLandsInsideTheReplayedMarkup)
{
    const CParsed parsed = Parse("<A><TEMPLATE id='BOX'><ROW><TEMPLATE_INNER_CONTENT/></ROW><TEXT/></TEMPLATE>"
                                 "<BOX><X/><Y/></BOX></A>");
    EXPECT_TRUE(parsed.result);
    EXPECT_EQ(parsed.events,
              (Strings{"<A>", "<ROW>", "<X>", "</X>", "<Y>", "</Y>", "</ROW>", "<TEXT>", "</TEXT>", "</A>"}));
    EXPECT_TRUE(parsed.messages.empty());
}

// A reference takes the instance's attribute first, then the template's default, then the
// document's variable. So s is 1, then 2, then 1 again, since an override lasts for one instance.
// The template declares no v, so V comes from the variable until the last instance passes P. An
// unknown $x$ stays as written.
TEST(Templates, ParametersDefaultOverrideAndUnknownReferences)
{
    const CParsed parsed = Parse("<A><VARIABLE id='v' value='V'/>"
                                 "<TEMPLATE id='T' size='1'><B s='$size$' v='$v$' x='$x$'/></TEMPLATE>"
                                 "<T/><T size='2'/><T v='P'/></A>");
    EXPECT_EQ(parsed.events, (Strings{"<A>", "<B s=1 v=V x=$x$>", "</B>", "<B s=2 v=V x=$x$>", "</B>",
                                      "<B s=1 v=P x=$x$>", "</B>", "</A>"}));
}

// With no placeholder to fill, C is handled after the replay has ended and becomes a sibling of B,
// not its child.
TEST(Templates, WithoutInnerContentTheElementsContentFollows)
{
    const CParsed parsed = Parse("<A><TEMPLATE id='T'><B/></TEMPLATE><T><C/></T></A>");
    EXPECT_EQ(parsed.events, (Strings{"<A>", "<B>", "</B>", "<C>", "</C>", "</A>"}));
}

TEST(Templates, ErrorsAndWarningsAsTable)
{
    // An error fails the result but does not stop the parse: after the duplicate definition the
    // first T is still in force and replays B. A second placeholder brings a warning and is then
    // skipped as an unknown tag, which leaves the result true. The last row shows that PARAM may
    // be used as a template's name.
    const SParseCase cases[] = {
        {"<TEMPLATE><B/></TEMPLATE>", false, {}, {"E: id attribute missing in template definition."}},
        {"<TEMPLATE id='T'><B/></TEMPLATE><TEMPLATE id='T'><C/></TEMPLATE><T/>",
         false,
         {"<B>", "</B>"},
         {"E: 'T': template already defined."}},
        {"<TEMPLATE id='T'><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT/></TEMPLATE><T><B/></T>",
         true,
         {"<B>", "</B>"},
         {"W: TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE",
          "I: Skipping 'TEMPLATE_INNER_CONTENT': unknown tag"}},
        {"<TEMPLATE id='PARAM'><B/></TEMPLATE><PARAM/>", true, {"<B>", "</B>"}, {}},
    };
    for (const SParseCase& c : cases)
    {
        // The markup is wrapped in A to give the document a single root, so its two events are
        // added around those of the row.
        Strings events{"<A>"};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.push_back("</A>");
        ExpectParsed(c, Parse(std::string("<A>") + c.markup + "</A>"), events);
    }
}

TEST(Templates, SelfInstantiationStopsAtTheRecursionLimit)
{
    const CParsed parsed = Parse("<A><TEMPLATE id='T'><B/><T/></TEMPLATE><T/></A>");
    EXPECT_FALSE(parsed.result);
    // Two events for A and two for B at each of 128 levels make 258. The output up to the limit is
    // kept, yet the result is false although the message is a warning.
    EXPECT_EQ(parsed.events.size(), 2u + 2u * 128u);
    EXPECT_EQ(parsed.messages,
              (Strings{"W: Recursion detected: 'T has been recursively instantiated more than 128 times."}));
}

TEST(RecordedContent, RecordsTheOwnersContentForReplay)
{
    CParserFixture f;
    std::unique_ptr<IParsedTemplate> recorded;
    CNamedAttributes owner;
    CNamedAttributes* returnedOwner = nullptr;
    struct COwnerEnd : public Orvex::Core::TIReturnCommand<bool>
    {
        // Must be set before the parser reaches the end of E, since calling an empty std::function
        // throws.
        std::function<void()> onEnd;
        bool Execute() override
        {
            onEnd();
            return true;
        }
    };
    // Recording is started twice on purpose. The second call, with a null owner, must not replace
    // the first, which is why the take at the end of E has to give back the address of owner.
    f.parser.SetStartElementCommand("E", new CRecorder::CHookedStart(f.recorder, "E", [&](const auto&) {
                                        f.parser.StartRecording(&owner);
                                        f.parser.StartRecording(nullptr);
                                    }));
    auto* end = new COwnerEnd;
    end->onEnd = [&] { recorded.reset(f.parser.TakeRecordedContent(&returnedOwner)); };
    f.parser.SetEndElementCommand("E", end);

    EXPECT_TRUE(f.parser.ParseString("<A><VARIABLE id='v' value='1'/><E><B v='$v$'><C/></B>"
                                     "<REPEAT count='3'><D i='$index$'/></REPEAT></E></A>"));
    // B, C and the REPEAT are recorded instead of handled, so they leave no events. The end of E
    // is missing because its end command here is COwnerEnd, which writes nothing to the recorder.
    EXPECT_EQ(f.recorder.events, (Strings{"<A>", "<E>", "</A>"}));
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(returnedOwner, &owner);

    // Starts out non-null so that the reset to null can be seen. Recorded content is handed over
    // once, and a second take gives null for both content and owner.
    CNamedAttributes* none = &owner;
    EXPECT_EQ(f.parser.TakeRecordedContent(&none), nullptr);
    EXPECT_EQ(none, nullptr);

    // The replay runs the REPEAT: three copies.
    CSkinParserToXmlString echo(&f.log);
    // The replay target is a separate parser that has not seen the VARIABLE element, yet v still
    // comes out as 1. REPEAT is expanded with $index$ counting from 0, here 0 to 2.
    const std::unique_ptr<IParsedTemplateInstance> instance(recorded->Instantiate(CNamedAttributes(), &echo));
    EXPECT_TRUE(instance->Run());
    EXPECT_STREQ(echo.GetText(), "<B v=\"1\">\n<C>\n</C>\n</B>\n<D i=\"0\">\n</D>\n<D i=\"1\">\n</D>\n"
                                 "<D i=\"2\">\n</D>\n");
}

TEST(EchoToXml, WritesEscapedStartAndEndTagsOnLinesOfTheirOwn)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    // The entity is decoded on reading and has to be encoded again on writing, or the echo would
    // not be valid XML. An empty element comes out as a start and an end tag.
    CSkinParserToXmlString echo(&log);
    EXPECT_TRUE(echo.ParseString("<E a=\"x&lt;y\"><F/></E>"));
    EXPECT_STREQ(echo.GetText(), "<E a=\"x&lt;y\">\n<F>\n</F>\n</E>\n");
}

TEST(EchoToXml, EchoParsesToTheSourcesHandlerSequence)
{
    const std::string source = "<A><TEMPLATE id='T' p='1'><B p='$p$'><TEMPLATE_INNER_CONTENT/></B></TEMPLATE>"
                               "<DEFINE><K base_type='C' q='&quot;&amp;'/></DEFINE>"
                               "<T p='2'><K/></T><REPEAT count='2'><D i='$index$'/></REPEAT></A>";
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParserToXmlString echo(&log);
    EXPECT_TRUE(echo.ParseString(source.c_str()));
    const CParsed fromSource = Parse(source);
    const CParsed fromEcho = Parse(echo.GetText());
    EXPECT_TRUE(fromEcho.result);
    EXPECT_EQ(fromEcho.events, fromSource.events);
    // Event 0 is A and event 1 is B from the template, so event 2 is the K placed inside it,
    // turned into C by its definition. The value of q is a quote followed by an ampersand, so the
    // quote in the text is part of the value and not a delimiter.
    EXPECT_EQ(fromSource.events[2], "<C base_type=C q=\"&>");
}

// A data object that the definitions and templates write into and read from.
template <typename T>
std::unique_ptr<CMemDataObject> Written(const T& object)
{
    // A failed write is reported with EXPECT, because the ASSERT macros return without a value and
    // cannot be used in a function that returns one. The caller still gets the stream.
    auto stream = std::make_unique<CMemDataObject>();
    EXPECT_TRUE(object.SerializeTo(*stream));
    return stream;
}

TEST(SerialisedForms, DefinitionsRoundTripAndKeepExistingNames)
{
    CDefineParser definitions(nullptr);
    CNamedAttributes knob;
    knob.SetAttribute("base_type", "KNOB");
    knob.SetAttribute("image", "k.png");
    definitions.Define("BIG_KNOB", knob);
    // The same attribute set is reused for the second definition. BIG_KNOB must still read back
    // with base KNOB, so Define may not depend on the caller's object staying unchanged.
    knob.SetAttribute("base_type", "BIG_KNOB");
    definitions.Define("HUGE_KNOB", knob);
    const auto stream = Written(definitions);

    CDefineParser read(nullptr);
    CNamedAttributes other;
    other.SetAttribute("base_type", "OTHER");
    // The reader already has its own HUGE_KNOB. Reading adds BIG_KNOB and leaves the existing
    // entry alone, so the count is 2 and HUGE_KNOB keeps OTHER instead of the stored BIG_KNOB.
    read.Define("HUGE_KNOB", other);
    EXPECT_TRUE(read.DeSerializeFrom(*stream));
    EXPECT_EQ(read.GetCount(), 2u);
    EXPECT_STREQ(read.GetBaseType("BIG_KNOB"), "KNOB");
    EXPECT_STREQ(read.GetBaseType("HUGE_KNOB"), "OTHER");
    CNamedAttributes applied;
    read.ApplyDefinition("BIG_KNOB", applied);
    EXPECT_EQ(AppEngineTest::AttributesText(applied), "base_type=KNOB image=k.png");
}

TEST(SerialisedForms, TemplatesRoundTripAndReplayTheSame)
{
    CParserFixture f;
    std::unique_ptr<Orvex::AppEngine::CSkinParserContext> context;
    // X stands after the TEMPLATE in the document, so T is already defined when the hook clones
    // the context.
    f.parser.SetStartElementCommand("X", new CRecorder::CHookedStart(f.recorder, "X", [&](const auto&) {
                                        context.reset(f.parser.CloneContext(CSkinParser::kContextTemplates));
                                    }));
    EXPECT_TRUE(f.parser.ParseString("<A><TEMPLATE id='T' p='1'><B p='$p$'><TEMPLATE_INNER_CONTENT/></B><C/>"
                                     "</TEMPLATE><X/></A>"));
    ASSERT_NE(context, nullptr);
    const auto stream = Written(context->templates.GetTemplates());

    CTemplateParser read("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
    EXPECT_TRUE(read.GetTemplates().DeSerializeFrom(*stream));
    IParsedTemplate* parsedTemplate = read.GetTemplates().FindTemplate("T");
    ASSERT_NE(parsedTemplate, nullptr);

    CRecorder replayed;
    CSkinParser target(&f.log);
    replayed.Register(target, AppEngineTest::DefaultNames());
    CNamedAttributes parameters;
    // Overrides the stored default of 1, so the replayed B must show 2.
    parameters.SetAttribute("p", "2");
    std::unique_ptr<IParsedTemplateInstance> instance(parsedTemplate->Instantiate(parameters, &target));
    // False means paused here, not failed. The start of B has been replayed, and the next Run
    // carries on behind the placeholder with the end of B and then C.
    EXPECT_FALSE(instance->Run()); // stops at the inner content
    EXPECT_EQ(parsedTemplate->GetInstanceCount(), 1);
    EXPECT_TRUE(instance->Run());
    // The count is 1 while the instance is halfway through and must be back to 0 once it is
    // destroyed.
    instance.reset();
    EXPECT_EQ(parsedTemplate->GetInstanceCount(), 0);
    EXPECT_EQ(replayed.events, (Strings{"<B p=2>", "</B>", "<C>", "</C>"}));
}

// A node object without its other fields.
class CNameOnly : public Orvex::Serialization::ISerialize
{
public:
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        // The contentNode, attributes and childrenCount fields are left out, which is what makes
        // reading this child fail.
        return stream.WriteString("name", "broken");
    }
};

// A template tree written by hand, with a malformed child and a count that
// claims far more children than are stored.
class CHandWrittenNode : public Orvex::Serialization::ISerialize
{
public:
    // The first number is how many children are written and the second is the count put into the
    // stream; they may differ. The third is the index of the malformed child, or -1 for none.
    CHandWrittenNode(int children, int claimed, int badChild)
        : m_children(children), m_claimed(claimed), m_badChild(badChild)
    {
    }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        CNamedAttributes none;
        const Orvex::Containers::CSerializableNamedAttributes attributes(none);
        stream.WriteString("name", "N");
        stream.WriteBool("contentNode", false);
        stream.WriteObject("attributes", attributes);
        stream.WriteInt("childrenCount", m_claimed);
        // The names child0, child1 and so on are how the reader finds the children. Each sound
        // child is a node with no children of its own, which ends the recursion.
        for (int i = 0; i < m_children; ++i)
        {
            const std::string name = "child" + std::to_string(i);
            if (i == m_badChild)
                stream.WriteObject(name.c_str(), CNameOnly());
            else
                stream.WriteObject(name.c_str(), CHandWrittenNode(0, 0, -1));
        }
        return true;
    }

private:
    int m_children;
    int m_claimed;
    int m_badChild;
};

// A chain of nodes, each the only child of the one before.
class CChain : public Orvex::Serialization::ISerialize
{
public:
    explicit CChain(int depth) : m_depth(depth) {}
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        const Orvex::Containers::CSerializableNamedAttributes attributes;
        // Each level writes one child with the depth reduced by one, so CChain(2) gives three
        // nodes with counts 1, 1 and 0. The && chain stops at the first write that fails.
        return stream.WriteString("name", "N") && stream.WriteBool("contentNode", false) &&
               stream.WriteObject("attributes", attributes) && stream.WriteInt("childrenCount", m_depth > 0 ? 1 : 0) &&
               (m_depth == 0 || stream.WriteObject("child0", CChain(m_depth - 1)));
    }

private:
    int m_depth;
};

TEST(SerialisedForms, TreesDeeperThanTheNestingLimitAreRefused)
{
    // The two depths lie on either side of the limit of 512. Writing must succeed for both, so the
    // refusal at 600 comes from the reader, whose recursion would otherwise go as deep as the data
    // tells it to.
    for (const int depth : {500, 600})
    {
        CMemDataObject stream;
        ASSERT_TRUE(stream.WriteObject("root", CChain(depth)));
        Orvex::AppEngine::CTemplateRootNode root("", CNamedAttributes());
        EXPECT_EQ(stream.ReadObject("root", root), depth <= 512) << depth;
    }
}

TEST(SerialisedForms, FailingChildIsDroppedAndHugeCountsStopAtTheLastChild)
{
    struct Case
    {
        int children;
        int claimed;
        int badChild;
        bool result;
        std::size_t kept;
    };
    // In the second row child 1 is malformed: it is dropped, and children 0 and 2 are kept, but
    // the read reports failure. The third row claims the largest 32-bit int with two children
    // stored. The read must end at the missing child2, keeping two, instead of looping or
    // allocating by the claimed count.
    const Case cases[] = {
        {3, 3, -1, true, 3},
        {3, 3, 1, false, 2},
        {2, 2147483647, -1, false, 2},
    };
    for (const Case& c : cases)
    {
        CMemDataObject stream;
        ASSERT_TRUE(stream.WriteObject("root", CHandWrittenNode(c.children, c.claimed, c.badChild)));
        Orvex::AppEngine::CTemplateRootNode root("", CNamedAttributes());
        EXPECT_EQ(stream.ReadObject("root", root), c.result) << c.claimed;
        EXPECT_EQ(root.GetChildrenCount(), c.kept) << c.claimed;
    }
}

} // namespace

namespace
{

// Carries what one document declared into a parser that handles another. A definition the receiver
// already has wins over the imported one.
TEST(ParserContext, ImportedContextBringsTemplatesVariablesAndMissingDefinitions)
{
    CParserFixture source;
    std::unique_ptr<Orvex::AppEngine::CSkinParserContext> context;
    // X is the last element, so the variable, the template and both definitions exist by the time
    // the context is cloned. The flags name the parts to copy.
    source.parser.SetStartElementCommand("X", new CRecorder::CHookedStart(source.recorder, "X", [&](const auto&) {
                                             context.reset(source.parser.CloneContext(
                                                 CSkinParser::kContextFileAndFolder | CSkinParser::kContextVariables |
                                                 CSkinParser::kContextTemplates | CSkinParser::kContextDefinitions));
                                         }));
    source.parser.SetCurrentFolder("/skins");
    EXPECT_TRUE(source.parser.ParseString("<A><VARIABLE id='v' value='1'/><TEMPLATE id='T'><B v='$v$'/></TEMPLATE>"
                                          "<DEFINE><K base_type='C' k='source'/><L base_type='C'/></DEFINE><X/></A>"));
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->currentFolder.GetString(), "/skins");

    // Collection items parse recorded markup under the declaring document's context.
    CParserFixture item;
    // The same context is imported again during the parse below, so importing must not use it up.
    item.parser.ImportContext(*context);
    EXPECT_STREQ(item.parser.GetCurrentFolder(), "/skins");
    EXPECT_STREQ(item.parser.GetVariable("v"), "1");
    // The import happens inside the item's own parse, after its reset.
    item.parser.SetStartElementCommand("E", new CRecorder::CHookedStart(item.recorder, "E", [&](const auto&) {
                                           item.parser.ImportContext(*context);
                                       }));
    // K is defined before E triggers the import, so it stays a D with k=item and the source's K is
    // ignored. L is unknown here and comes in as a C. T is replayed from the source's template
    // with v=1. The end of E is still recorded, since the hook replaces its start command alone.
    EXPECT_TRUE(item.parser.ParseString("<A><DEFINE><K base_type='D' k='item'/></DEFINE><E/><T/><K/><L/></A>"));
    EXPECT_EQ(item.recorder.events, (Strings{"<A>", "<E>", "</E>", "<B v=1>", "</B>", "<D base_type=D k=item>", "</D>",
                                             "<C base_type=C>", "</C>", "</A>"}));
}

} // namespace
