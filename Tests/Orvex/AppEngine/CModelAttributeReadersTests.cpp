/*
 * Drives the model attribute readers through real markup and checks what they return, collect and
 * log. CReaderHandler registers one method per element name on a parser; parsing such an element
 * calls the method, which runs one reader. Results that are text or can be shown as text go to
 * out, ids land in recording sets and messages in a memory log. The handler has to exist before
 * parsing starts. Other tests cover object metadata, quoted text and the loading of text files,
 * the last with real files in a temporary folder.
 */
#include "Orvex/AppEngine/CModelAttributeReaders.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TNFunctionsAggregate.h"
#include "Orvex/Runtime/TStaticFactory.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ModelAttributeReadersTest
{

// A file loader class the object factory knows.
class CTestLoader : public Orvex::DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    Orvex::DataModel::Objects::IDynamicPropertyValue* Load(const char*) override { return nullptr; }
    static const char* GetStaticTypeName() { return "CTestLoader"; }
    // The attributes name a loader by this text and the factory finds the class by it, so it has
    // to differ from the ids of other registered classes.
    static const char* GetStaticTypeGUID() { return "{5A0E6C11-0D7B-4C55-9C1B-3B0F3E2A7D01}"; }
};

} // namespace ModelAttributeReadersTest

// Nothing else here names this factory, so the explicit instantiation is what brings its static
// parts into the program and makes the class creatable from its GUID. C++ wants it in a namespace
// that encloses the template's own, so it cannot move into the unnamed namespace below.
template struct Orvex::Runtime::TStaticFactory<ModelAttributeReadersTest::CTestLoader,
                                               Orvex::DataModel::Objects::IDynamicPropertyValueLoader>;

namespace
{

using Orvex::AppEngine::CModelAttributeReaders;
using Orvex::AppEngine::CSkinParser;
using Orvex::AppEngine::ISkinModelExposure;
using Orvex::Containers::IConstNamedAttributes;
namespace Combinations = Orvex::DataModel::Objects::ParamCombinations;

// An id set that keeps every addition in order, empty ones included.
class CRecordedIds : public ISkinModelExposure
{
public:
    // A std::string cannot be built from a null pointer, so null is stored as a visible mark that
    // a comparison would catch.
    void AddExposedPattern(const char* pattern) override { ids.emplace_back(pattern != nullptr ? pattern : "(null)"); }
    bool IsExposed(const char*) const override { return false; }
    void ExposeObjects(ISkinModelExposure&, const char*, const char*) const override {}
    std::vector<std::string> ids;
};

// Elements that each run one reader and write what it gave into `out`.
class CReaderHandler : public CModelAttributeReaders
{
public:
    // The parser is given this pointer, so nothing may be parsed once the handler is gone. The
    // readers add ids to the two member sets through the pointers set here.
    explicit CReaderHandler(CSkinParser& parser, Orvex::Core::IMessageLog& log)
    {
        SetReaderLog(&log);
        SetReaderParser(&parser);
        SetRequiredIds(&required);
        SetExposedIds(&exposed);
        parser.RegisterStartElementHandler("PARAM_LINK", this, &CReaderHandler::Link);
        parser.RegisterStartElementHandler("PARAM_CONNECTION", this, &CReaderHandler::Connection);
        parser.RegisterStartElementHandler("IDS", this, &CReaderHandler::Ids);
        parser.RegisterStartElementHandler("BUTTON", this, &CReaderHandler::Required);
        parser.RegisterStartElementHandler("PARAM", this, &CReaderHandler::Object);
        parser.RegisterStartElementHandler("FORMULA_PARAM", this, &CReaderHandler::FormulaParam);
        parser.RegisterStartElementHandler("FORMULA_CURVE", this, &CReaderHandler::FormulaCurve);
        parser.RegisterStartElementHandler("FORMULA_SURFACE", this, &CReaderHandler::FormulaSurface);
        parser.RegisterStartElementHandler("COLLECTION", this, &CReaderHandler::Flags);
        parser.RegisterStartElementHandler("PARAM_MULTI_LINK", this, &CReaderHandler::ParamMux);
        parser.RegisterStartElementHandler("CURVE_MULTI_LINK", this, &CReaderHandler::CurveMux);
        parser.RegisterStartElementHandler("FORMAT", this, &CReaderHandler::Format);
    }

    bool Link(const IConstNamedAttributes& attributes)
    {
        std::string from, to;
        const bool result = ReadLinkEnds(attributes, from, to);
        // Written on failure too, so the table can show which end was read: a link without a to
        // attribute gives a|.
        out = from + "|" + to;
        return result;
    }
    bool Connection(const IConstNamedAttributes& attributes)
    {
        std::string id1, id2;
        const bool result = ReadConnectionEnds(attributes, id1, id2);
        out = id1 + "|" + id2;
        return result;
    }
    bool Ids(const IConstNamedAttributes& attributes)
    {
        // The attribute is passed as it comes, null included. The list is split at semicolons
        // without trimming or dropping, so ";a; b;" gives an empty id, a, b with its leading
        // blank, and another empty id, yet an empty or missing list adds nothing.
        AddIdList(attributes.GetAttribute("event_ids"));
        return true;
    }
    bool Required(const IConstNamedAttributes& attributes)
    {
        // One id, not a list: x;y is recorded whole, and a missing attribute adds nothing.
        AddRequiredIdFromAttribute(attributes, "action_id");
        return true;
    }
    bool Object(const IConstNamedAttributes& attributes)
    {
        // exposed="true" adds the id to the exposed set, while "yes" is not a true word and adds
        // nothing.
        HandlePersistentAndExposed(attributes.GetAttribute("id"), attributes);
        return true;
    }
    bool FormulaParam(const IConstNamedAttributes& attributes)
    {
        std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IConstant>> function(
            CreateParametrizedConstantFromFormula(attributes.GetAttribute("formula")));
        // The function is passed on without a null test, so AddFormulaReferences has to cope with
        // a formula such as "a +" that cannot be built; the row for it expects false and an error
        // that starts with the id.
        return AddFormulaReferences(attributes.GetAttribute("id"), function.get());
    }
    bool FormulaCurve(const IConstNamedAttributes& attributes)
    {
        // x is declared as the argument, so it is not a reference: x*gain + offset requires gain
        // and offset. The surface reader does the same with x and y, which leaves k from x*y*k.
        std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IFunction>> function(
            CreateParametrizedFunctionFromFormula(attributes.GetAttribute("formula"), "x"));
        return AddFormulaReferences(attributes.GetAttribute("id"), function.get());
    }
    bool FormulaSurface(const IConstNamedAttributes& attributes)
    {
        std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IBinaryFunction>> function(
            CreateParametrizedBinaryFunctionFromFormula(attributes.GetAttribute("formula"), "x", "y"));
        return AddFormulaReferences(attributes.GetAttribute("id"), function.get());
    }
    bool Flags(const IConstNamedAttributes& attributes)
    {
        // The rows show the bits: 3 without attributes and 1 once import_variables is false, so
        // variables count 2; templates add 4 and defines 8, which gives 1 + 8 = 9, 1 + 4 = 5 and 3
        // + 4 + 8 = 15.
        out = std::to_string(GetContextImportFlags(attributes));
        return true;
    }
    bool ParamMux(const IConstNamedAttributes& attributes)
    {
        // The functions are told apart by address. A missing or unknown name falls back to the
        // mean, and "other" would expose an unexpected function.
        const Combinations::Function function = GetParamMuxFunction(attributes);
        out = function == &Combinations::Mean       ? "mean"
              : function == &Combinations::Max      ? "max"
              : function == &Combinations::AllEqual ? "="
                                                    : "other";
        return true;
    }
    bool CurveMux(const IConstNamedAttributes& attributes)
    {
        std::unique_ptr<Orvex::Math::TNFunctionsAggregate<Orvex::Math::IFunction>> function(
            CreateCurveMuxFunction(attributes));
        // The GUID identifies the concrete aggregate behind the interface. Unlike the parameter
        // version there is no default, so a missing or unknown name gives a null function.
        out = function ? function->GetClassGUID() : "none";
        return true;
    }
    bool Format(const IConstNamedAttributes& attributes)
    {
        // The converter starts with one decimal, so 1234.6 in a row means that this format was
        // left in place.
        Orvex::DataModel::Objects::CParamValueToText converter("%.1f");
        // The prefix goes before the attribute name: with x_ the format comes from x_value_format
        // and the plain value_format is ignored, so 1234.5678 under .0 gives 1235. An invalid
        // format logs a warning but still returns true. With value_suffix the number is scaled,
        // and .3 gives 1.235k.
        const bool result = SetupValueFormat(converter, attributes, attributes.GetAttribute("prefix"));
        out = converter.FormatNumber(1234.5678).GetString();
        return result;
    }

    CRecordedIds required;
    CRecordedIds exposed;
    std::string out;
};

std::string GuidOf(Orvex::Math::TNFunctionsAggregate<Orvex::Math::IFunction>* function)
{
    // Takes ownership and dereferences at once, so the argument must not be null.
    std::unique_ptr<Orvex::Math::TNFunctionsAggregate<Orvex::Math::IFunction>> owned(function);
    return owned->GetClassGUID();
}

TEST(ModelAttributeReaders, ElementsReadThroughAHandler)
{
    using Orvex::Containers::CNamedAttributes;
    struct SCase
    {
        const char* element;
        bool result;
        std::string out;
        std::vector<std::string> required;
        std::vector<std::string> exposed;
        std::vector<std::string> messages;
    };
    CNamedAttributes plusAttributes;
    plusAttributes.SetAttribute("mux_function", "+");
    CNamedAttributes minusAttributes;
    minusAttributes.SetAttribute("mux_function", "-");
    // The expected GUIDs come from direct calls, and the assertion keeps them apart; if both were
    // equal, the + and - rows could not detect a mix-up.
    const std::string sumGuid = GuidOf(CModelAttributeReaders::CreateCurveMuxFunction(plusAttributes));
    const std::string differenceGuid = GuidOf(CModelAttributeReaders::CreateCurveMuxFunction(minusAttributes));
    ASSERT_NE(sumGuid, differenceGuid);

    const SCase cases[] = {
        {R"(<PARAM_LINK from="a" to="b"/>)", true, "a|b", {}, {}, {}},
        {R"(<PARAM_LINK from="a"/>)", false, "a|", {}, {}, {"E: PARAM_LINK: invalid link, missing to attribute."}},
        {R"(<PARAM_LINK to="b"/>)", false, "|b", {}, {}, {"E: PARAM_LINK: invalid link, missing from attribute."}},
        {R"(<PARAM_LINK from="a" to=""/>)",
         false,
         "a|",
         {},
         {},
         {"E: PARAM_LINK: invalid link, missing from attribute."}},
        {R"(<PARAM_LINK/>)", false, "|", {}, {}, {"E: PARAM_LINK: invalid link, missing to attribute."}},
        {R"(<PARAM_CONNECTION id1="p"/>)",
         false,
         "p|",
         {},
         {},
         {"E: PARAM_CONNECTION: invalid connection, missing id2 attribute."}},
        {R"(<IDS event_ids="a;b;c"/>)", true, "", {"a", "b", "c"}, {}, {}},
        {R"(<IDS event_ids="a;;c"/>)", true, "", {"a", "", "c"}, {}, {}},
        {R"(<IDS event_ids=";a; b;"/>)", true, "", {"", "a", " b", ""}, {}, {}},
        {R"(<IDS event_ids=""/>)", true, "", {}, {}, {}},
        {R"(<IDS/>)", true, "", {}, {}, {}},
        {R"(<BUTTON action_id="x;y"/>)", true, "", {"x;y"}, {}, {}},
        {R"(<BUTTON/>)", true, "", {}, {}, {}},
        {R"(<PARAM id="c" exposed="true"/>)", true, "", {}, {"c"}, {}},
        {R"(<PARAM id="c" exposed="yes"/>)", true, "", {}, {}, {}},
        {R"(<FORMULA_CURVE id="f" formula="x*gain + offset"/>)", true, "", {"gain", "offset"}, {}, {}},
        {R"(<FORMULA_PARAM id="f" formula="2 + 3"/>)", true, "", {}, {}, {}},
        {R"(<FORMULA_PARAM id="f" formula="a + 2*b"/>)", true, "", {"a", "b"}, {}, {}},
        {R"(<FORMULA_SURFACE id="s" formula="x*y*k"/>)", true, "", {"k"}, {}, {}},
        {R"(<FORMULA_PARAM id="f" formula="a +"/>)",
         false,
         "",
         {},
         {},
         {"E: f: cannot create object (invalid formula)"}},
        {R"(<COLLECTION/>)", true, "3", {}, {}, {}},
        {R"(<COLLECTION import_variables="0"/>)", true, "1", {}, {}, {}},
        {R"(<COLLECTION import_variables="false" import_defines="true"/>)", true, "9", {}, {}, {}},
        {R"(<COLLECTION import_variables="false" import_templates="1"/>)", true, "5", {}, {}, {}},
        {R"(<COLLECTION import_defines="1" import_templates="true"/>)", true, "15", {}, {}, {}},
        {R"(<PARAM_MULTI_LINK/>)", true, "mean", {}, {}, {}},
        {R"(<PARAM_MULTI_LINK mux_function="median"/>)", true, "mean", {}, {}, {}},
        {R"(<PARAM_MULTI_LINK mux_function="max"/>)", true, "max", {}, {}, {}},
        {R"(<PARAM_MULTI_LINK mux_function="="/>)", true, "=", {}, {}, {}},
        {R"(<CURVE_MULTI_LINK mux_function="+"/>)", true, sumGuid, {}, {}, {}},
        {R"(<CURVE_MULTI_LINK mux_function="-"/>)", true, differenceGuid, {}, {}, {}},
        {R"(<CURVE_MULTI_LINK mux_function="++"/>)", true, "none", {}, {}, {}},
        {R"(<CURVE_MULTI_LINK/>)", true, "none", {}, {}, {}},
        {R"(<FORMAT/>)", true, "1234.6", {}, {}, {}},
        {R"(<FORMAT value_format=".2"/>)", true, "1234.57", {}, {}, {}},
        {R"(<FORMAT value_format="abc"/>)",
         true,
         "1234.6",
         {},
         {},
         {"W: FORMAT, 'abc' : Invalid value format. Using default."}},
        {R"(<FORMAT prefix="x_" x_value_format=".0" value_format=".3"/>)", true, "1235", {}, {}, {}},
        {R"(<FORMAT value_format=".3" value_suffix="true" drop_trailing_zeros="1"/>)", true, "1.235k", {}, {}, {}},
        {R"(<FORMAT value_format=".3" value_suffix="1" add_space_after_value="true"/>)", true, "1.235 k", {}, {}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        Orvex::CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        CReaderHandler handler(parser, log);
        EXPECT_EQ(parser.ParseString(c.element), c.result);
        EXPECT_EQ(handler.out, c.out);
        // A formula lists its names in no particular order.
        std::vector<std::string> required = handler.required.ids;
        // rfind at position 0 tests the start of the text. The other rows stay unsorted because
        // their order is part of the check; formula rows have to list their ids in sorted order.
        if (std::string(c.element).rfind("<FORMULA", 0) == 0)
            std::sort(required.begin(), required.end());
        EXPECT_EQ(required, c.required);
        EXPECT_EQ(handler.exposed.ids, c.exposed);
        EXPECT_EQ(AppEngineTest::Messages(log), c.messages);
    }
}

TEST(ModelAttributeReaders, PersistentIdsGoToTheReadersOwnSet)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CReaderHandler handler(parser, log);
    // Persistent ids go to a set inside the reader, exposed ones to the set given by
    // SetExposedIds. The handler registers nothing for MODEL, yet the elements inside it are still
    // read.
    EXPECT_TRUE(parser.ParseString(R"(<MODEL><PARAM id="a"/><PARAM id="b" persistent="1"/>)"
                                   R"(<PARAM id="c" exposed="true"/></MODEL>)"));
    EXPECT_FALSE(handler.GetPersistentIds().IsExposed("a"));
    EXPECT_TRUE(handler.GetPersistentIds().IsExposed("b"));
    EXPECT_FALSE(handler.GetPersistentIds().IsExposed("c"));
    EXPECT_EQ(handler.exposed.ids, std::vector<std::string>{"c"});
}

TEST(ModelAttributeReaders, QuotedTextNeedsTwoApostrophes)
{
    struct SCase
    {
        const char* text;
        bool quoted;
    };
    // A single apostrophe is both the first and the last character, so testing the two ends is not
    // enough; the text needs at least two characters. Two apostrophes alone are an empty quoted
    // text.
    const SCase cases[] = {{"'http://h'", true}, {"''", true},  {"'", false},     {"u", false},
                           {"'a", false},        {"a'", false}, {nullptr, false}, {"", false}};
    for (const SCase& c : cases)
        EXPECT_EQ(CModelAttributeReaders::IsQuotedText(c.text), c.quoted) << (c.text ? c.text : "(null)");
}

// The metadata item names of an info, sorted; "(none)" without metadata.
std::vector<std::string> MetadataNames(const Orvex::DataModel::IConstObjectInfo& info)
{
    // The cast allows GetNames to be called on the const pointer that GetMetadata gives; null
    // means an info without metadata, not an error.
    auto* metadata = const_cast<Orvex::Runtime::IClonableNamedObjectsFactory*>(info.GetMetadata());
    if (metadata == nullptr)
        return {"(none)"};
    std::vector<std::string> names;
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> iterator(metadata->GetNames());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        names.emplace_back(iterator->GetValue());
    // Sorting is by character code, so capitals come first and ANY_file_loader stands before
    // dll_file_loader in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ModelAttributeReaders, ObjectInfoAttributesAndFileLoaders)
{
    const std::string loader = ModelAttributeReadersTest::CTestLoader::GetStaticTypeGUID();
    struct SCase
    {
        std::string attributes;
        bool result;
        std::vector<std::string> metadata;
        std::vector<std::string> messages;
    };
    // The file type selects the loader attribute: *.dll asks for dll_file_loader, *.* for
    // ANY_file_loader and plain wav for wav_file_loader. A failure does not undo what was stored
    // before it: with the ANY loader missing, the dll item remains. locked="never" and an empty
    // persistence_context store no item, so the metadata may be absent altogether.
    const SCase cases[] = {
        {R"(name="Gain" comment="c")", true, {"(none)"}, {}},
        {R"(locked="never")", true, {"(none)"}, {}},
        {R"(locked="always")", true, {"locked"}, {}},
        {R"(locked="1" lock_context="ctx" persistence_context="")", true, {"lock_context", "locked"}, {}},
        {R"(persistence_context="p")", true, {"persistence_context"}, {}},
        {R"(load_file_types="*.dll;*.*" dll_file_loader=")" + loader + R"(" ANY_file_loader=")" + loader + R"(")",
         true,
         {"ANY_file_loader", "dll_file_loader"},
         {}},
        {R"(load_file_types="*.dll;*.*" dll_file_loader=")" + loader + R"(")",
         false,
         {"dll_file_loader"},
         {"E: missing ANY_file_loader attribute"}},
        {R"(load_file_types="wav" wav_file_loader="{nope}")",
         false,
         {"(none)"},
         {"E: {nope}: invalid file loader type"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Orvex::CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        CReaderHandler handler(parser, log);
        Orvex::DataModel::Objects::CStringInfo info;
        bool result = false;
        // Runs the reader inside a parse, where the attributes exist, and carries its answer out
        // by reference. The handler, info and result therefore have to outlive the ParseString
        // call.
        struct CStart : Orvex::Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
        {
            CStart(CReaderHandler& h, Orvex::DataModel::Objects::CStringInfo& i, bool& r) : h(h), i(i), r(r) {}
            bool Execute(const IConstNamedAttributes& attributes) override
            {
                r = h.SetupStringInfo(i, attributes, nullptr);
                return r;
            }
            CReaderHandler& h;
            Orvex::DataModel::Objects::CStringInfo& i;
            bool& r;
        };
        parser.SetStartElementCommand("STRING", new CStart(handler, info, result));
        parser.ParseString(("<STRING default=\"d\" " + c.attributes + "/>").c_str());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(MetadataNames(info), c.metadata);
        EXPECT_EQ(AppEngineTest::Messages(log), c.messages);
        // Holds for the failing rows too: a loader error does not cost the info its default.
        EXPECT_STREQ(info.GetDefault(), "d");
    }
}

TEST(ModelAttributeReaders, AFileLoaderItemCreatesItsClass)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CReaderHandler handler(parser, log);
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("x_load_file_types", "*.dat");
    // The prefix applies to the type list and to the loader attribute, whose full name
    // x_dat_file_loader also names the metadata item.
    attributes.SetAttribute("x_dat_file_loader", ModelAttributeReadersTest::CTestLoader::GetStaticTypeGUID());
    Orvex::DataModel::Objects::CStringInfo info;
    ASSERT_TRUE(handler.SetupObjectInfo(info, attributes, "x_"));
    auto* metadata = const_cast<Orvex::Runtime::IClonableNamedObjectsFactory*>(info.GetMetadata());
    ASSERT_NE(metadata, nullptr);
    const char* itf = Orvex::DataModel::Objects::IDynamicPropertyValueLoader::GetStaticTypeGUID();
    void* created = metadata->CreateObject("x_dat_file_loader", itf, nullptr);
    ASSERT_NE(created, nullptr);
    // CreateObject returns a void pointer to the interface asked for, so it has to be cast back to
    // that interface before dynamic_cast can test the class.
    EXPECT_NE(dynamic_cast<ModelAttributeReadersTest::CTestLoader*>(
                  static_cast<Orvex::DataModel::Objects::IDynamicPropertyValueLoader*>(created)),
              nullptr);
    // The object goes back to the factory that made it, with the same interface id, and is not
    // deleted here.
    EXPECT_TRUE(metadata->DestroyObject(created, itf));
    EXPECT_EQ(metadata->CreateObject("other", itf, nullptr), nullptr);
}

class LoadTextFileTest : public ::testing::Test
{
protected:
    // Binary mode keeps the bytes as given, line ends included. The stream is a temporary, closed
    // at the end of its statement, so the file is complete when the path is returned.
    std::string Write(const char* name, const std::string& bytes)
    {
        const std::string path = (m_folder.Path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::vector<std::string> Messages() const { return AppEngineTest::Messages(m_log); }

    Halvane::Testing::ScopedTempFolder m_folder;
    Orvex::CoreUtilities::CMemMessageLog m_log;
    std::unique_ptr<char[]> m_buffer;
};

TEST_F(LoadTextFileTest, ReadsTheBytesWithANulAfterThem)
{
    const std::string path = Write("a.txt", std::string("ab\0c", 4));
    ASSERT_TRUE(CModelAttributeReaders::LoadTextFile(path.c_str(), m_buffer, &m_log));
    ASSERT_NE(m_buffer, nullptr);
    // Five bytes are compared: the four of the file, with a zero among them, and the terminator
    // added after them. The length cannot be taken from strlen, which would stop at 2.
    EXPECT_EQ(std::string(m_buffer.get(), 5), std::string("ab\0c\0", 5));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTextFileTest, AnEmptyFileGivesNoBuffer)
{
    const std::string path = Write("empty.txt", "");
    // Filled beforehand so that the null check proves the load resets an old buffer; an empty file
    // counts as success without text.
    m_buffer.reset(new char[1]);
    EXPECT_TRUE(CModelAttributeReaders::LoadTextFile(path.c_str(), m_buffer, &m_log));
    EXPECT_EQ(m_buffer, nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTextFileTest, FilesThatCannotBeReadAsTextAreRefused)
{
    const std::string missing = (m_folder.Path() / "missing.txt").string();
    const std::string folder = m_folder.Path().string();
    const std::string fifo = (m_folder.Path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct SCase
    {
        std::string path;
        std::string line;
    };
    // The message tells two failures apart: a missing path cannot be opened, while a folder or a
    // pipe is there but is refused for loading.
    const SCase cases[] = {
        {missing, "E: Failed to open file '" + missing + "'"},
        {folder, "E: Failed to load file '" + folder + "'"},
        // Opening a pipe would wait for a writer.
        {fifo, "E: Failed to load file '" + fifo + "'"},
    };
    for (const SCase& c : cases)
    {
        m_log.Clear();
        EXPECT_FALSE(CModelAttributeReaders::LoadTextFile(c.path.c_str(), m_buffer, &m_log));
        EXPECT_EQ(m_buffer, nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.line});
    }
    // The log is optional: with null the failure is still returned.
    EXPECT_FALSE(CModelAttributeReaders::LoadTextFile(missing.c_str(), m_buffer, nullptr));
}

TEST_F(LoadTextFileTest, AFileAboveTheTextLimitIsRefusedBeforeAllocating)
{
    const std::string path = Write("big.txt", "x");
    // Sets the length without writing the content. This is one byte above the limit of 64 * 1024 *
    // 1024 = 67108864.
    std::filesystem::resize_file(path, 64ull * 1024 * 1024 + 1);
    EXPECT_FALSE(CModelAttributeReaders::LoadTextFile(path.c_str(), m_buffer, &m_log));
    EXPECT_EQ(m_buffer, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"E: Failed to load file '" + path + "'"});

    // The limit itself is allowed: exactly 67108864 bytes still load.
    std::filesystem::resize_file(path, 64ull * 1024 * 1024);
    m_log.Clear();
    EXPECT_TRUE(CModelAttributeReaders::LoadTextFile(path.c_str(), m_buffer, &m_log));
    EXPECT_TRUE(Messages().empty());
}

} // namespace
