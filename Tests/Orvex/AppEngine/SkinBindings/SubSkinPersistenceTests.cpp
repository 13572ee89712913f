/*
 * Checks how an embedded skin's source and state are saved and restored. The data class is taken
 * first, through XML and binary round trips, then the policy deciding which sources may load, with
 * plain paths and with real links on disk. The wrapper tests join the two: reading gives the
 * current source and state, and writing passes an accepted source on to a recording double, whose
 * list of loads shows which writes got through. The last test takes the same route from a parsed
 * element, through a property of the enclosing model.
 */
#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentData.h"
#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentWrapper.h"
#include "Orvex/AppEngine/SkinBindings/ISubSkinSource.h"
#include "Orvex/AppEngine/SkinBindings/SubSkinSourcePolicy.h"

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "SkinBindingsTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CModelState;
using Orvex::AppEngine::CSubSkinPersistentData;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;

// The type is passed on unchecked, so tests can also build values with unknown types such as 2, -1
// or 5. The single "level" parameter is the whole state, which lets two values differ in state
// alone.
CSubSkinPersistentData MakeSubSkinData(std::int32_t type, const char* source, double level)
{
    CSubSkinPersistentData data;
    data.SetSourceType(type);
    data.SetSource(source);
    data.GetState().GetParams().emplace_back("level", level);
    return data;
}

// The XML text and the memory object's binary form, written and read back.
CSubSkinPersistentData ThroughXml(const CSubSkinPersistentData& data, bool* written, bool* read)
{
    CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
    *written = data.SerializeTo(document);
    char* text = nullptr;
    EXPECT_TRUE(document.ToText(text));
    // ToText hands over an array that must be freed here. The owner has to stay alive past Parse,
    // which still reads from the same pointer.
    const std::unique_ptr<char[]> owned(text);
    CXmlDataObject parsed("Preset", CXmlBaseDataObject::kAttributeMode);
    EXPECT_TRUE(parsed.Parse(text, std::strlen(text)));
    CSubSkinPersistentData back;
    *read = back.DeSerializeFrom(parsed);
    return back;
}

CSubSkinPersistentData ThroughBinary(const CSubSkinPersistentData& data, bool* written, bool* read)
{
    CMemDataObject stored;
    *written = data.SerializeTo(stored);
    // The buffer is sized from the stored object before writing, so the binary form has to fit
    // exactly what GetBinarySize announced.
    std::vector<unsigned char> bytes(stored.GetBinarySize());
    std::size_t size = bytes.size();
    EXPECT_TRUE(stored.WriteBinary(bytes.data(), size));
    CMemDataObject loaded;
    std::size_t used = size;
    EXPECT_TRUE(loaded.ReadBinary(bytes.data(), used));
    CSubSkinPersistentData back;
    *read = back.DeSerializeFrom(loaded);
    return back;
}

TEST(SubSkinPersistentData, RoundTripsFileAndInlineSourcesThroughBothForms)
{
    using Trip = CSubSkinPersistentData (*)(const CSubSkinPersistentData&, bool*, bool*);
    // Two forms times two sources give four round trips. The values are compared exactly, with no
    // tolerance, so 4 and 0.25 must come back unchanged.
    for (const Trip trip : {&ThroughXml, &ThroughBinary})
        for (const auto& original : {MakeSubSkinData(CSubSkinPersistentData::kSourceFile, "pages/a.velum", 4),
                                     MakeSubSkinData(CSubSkinPersistentData::kSourceString, "<SKIN/>", 0.25)})
        {
            bool written = false;
            bool read = false;
            const CSubSkinPersistentData back = trip(original, &written, &read);
            EXPECT_TRUE(written);
            EXPECT_TRUE(read);
            EXPECT_EQ(back.GetSourceType(), original.GetSourceType());
            EXPECT_STREQ(back.GetSource(), original.GetSource());
            ASSERT_EQ(back.GetState().GetParams().size(), 1u);
            EXPECT_EQ(back.GetState().GetParams().front().GetValue(), original.GetState().GetParams().front().GetValue());
            EXPECT_TRUE(back.IsEqual(original));
        }
}

// Only types 0 and 1 have a name to write. For 2 and -1 SerializeTo must answer false and also
// leave no "srcType" behind, so a reader never meets a made-up name.
TEST(SubSkinPersistentData, WritesTheSourceTypeByName)
{
    const struct
    {
        std::int32_t type;
        const char* text;
        bool written;
    } rows[] = {{0, "file", true}, {1, "string", true}, {2, nullptr, false}, {-1, nullptr, false}};
    for (const auto& row : rows)
    {
        CMemDataObject stored;
        EXPECT_EQ(MakeSubSkinData(row.type, "x", 1).SerializeTo(stored), row.written) << row.type;
        char* text = nullptr;
        const bool hasType = stored.ReadString("srcType", text);
        // A successful read gives the caller the string to free. After a failed one the pointer is
        // still expected to be null, which the owner accepts.
        const std::unique_ptr<char[]> owned(text);
        EXPECT_EQ(hasType, row.text != nullptr) << row.type;
        if (row.text != nullptr && hasType)
        {
            EXPECT_STREQ(text, row.text);
        }
    }
}

TEST(SubSkinPersistentData, ReadsOnlyKnownSourceTypesAndReportsPartialReads)
{
    // A failed read is not rolled back. With "file" but no "src", the answer is false, yet the
    // type has already moved from 1 to 0. An unknown name such as "other" is no failure: the type
    // stays 1 and the read succeeds, while a missing "srcType" keeps 1 but answers false.
    const struct
    {
        const char* srcType;
        bool withSource;
        bool withState;
        std::int32_t type;
        bool read;
    } rows[] = {
        {"string", true, true, 1, true},  {"file", true, true, 0, true},     {"String", true, true, 1, true},
        {"other", true, true, 1, true},   {nullptr, true, true, 1, false},  {"file", false, true, 0, false},
        {"file", true, false, 0, false},
    };
    for (const auto& row : rows)
    {
        CMemDataObject stream;
        if (row.srcType != nullptr)
            stream.WriteString("srcType", row.srcType);
        if (row.withSource)
            stream.WriteString("src", "b.velum");
        if (row.withState)
            stream.WriteObject("state", CModelState());
        // Starts as inline markup: an unknown type keeps it.
        CSubSkinPersistentData data = MakeSubSkinData(1, "a.velum", 0);
        EXPECT_EQ(data.DeSerializeFrom(stream), row.read) << (row.srcType ? row.srcType : "(none)");
        EXPECT_EQ(data.GetSourceType(), row.type) << (row.srcType ? row.srcType : "(none)");
    }
}

TEST(SubSkinPersistentData, AnswersOnlyItsClassGUIDAndClonesEqual)
{
    CSubSkinPersistentData data = MakeSubSkinData(0, "a.velum", 2);
    // The class GUID is how callers holding only the general property value get back to this type,
    // so it must give the very same object. Another GUID, or null, gives null.
    EXPECT_EQ(data.GetObject(Orvex::Runtime::GUIDs::Class::CSubSkinPersistentData), &data);
    EXPECT_EQ(data.GetObject(Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValue), nullptr);
    EXPECT_EQ(data.GetObject(nullptr), nullptr);
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> clone(data.Clone());
    EXPECT_TRUE(clone->IsEqual(data));
    // Each of these differs from the original in one respect only, first the level (3 against 2)
    // and then the source type (1 against 0), so equality must look at both.
    EXPECT_FALSE(MakeSubSkinData(0, "a.velum", 3).IsEqual(data));
    EXPECT_FALSE(MakeSubSkinData(1, "a.velum", 2).IsEqual(data));
}

// File sources are resolved against the skin folder and must end up below it. For example
// "pages/../../x.velum" climbs to "/skins/x.velum" and is refused, and "/skins/mainx/e.velum" is
// refused although its text begins with "/skins/main". The folder itself and an empty path are
// refused too. Inline markup passes when it is the declared text, and other markup does not.
TEST(SubSkinSourcePolicy, LoadsOnlyWhatTheEnclosingSkinCould)
{
    const char* declared = "<SKIN><TEXT text=\"declared\"/></SKIN>";
    const struct
    {
        std::int32_t type;
        const char* source;
        bool allowed;
        const char* resolved;
    } rows[] = {
        {0, "pages/a.velum", true, "/skins/main/pages/a.velum"},
        {0, "./pages/../b.velum", true, "/skins/main/b.velum"},
        {0, "pages\\c.velum", true, "/skins/main/pages/c.velum"},
        {0, "/skins/main/d.velum", true, "/skins/main/d.velum"},
        {0, "/etc/x.velum", false, nullptr},
        {0, "../x.velum", false, nullptr},
        {0, "pages/../../x.velum", false, nullptr},
        {0, "/skins/mainx/e.velum", false, nullptr},
        {0, "/skins/main", false, nullptr},
        {0, "", false, nullptr},
        {1, declared, true, declared},
        {1, "<SKIN><SCRIPT script=\"system('x')\"/></SKIN>", false, nullptr},
        {2, "pages/a.velum", false, nullptr},
    };
    for (const auto& row : rows)
    {
        // The marker shows that a refusal leaves the output string as it was, so callers must go
        // by the answer and not by the string.
        std::string resolved = "untouched";
        EXPECT_EQ(Orvex::AppEngine::IsAllowedSubSkinSource(row.type, row.source, "/skins/main/", declared, resolved),
                  row.allowed)
            << row.source;
        EXPECT_EQ(resolved, row.resolved != nullptr ? row.resolved : "untouched") << row.source;
    }
}

// The check follows links: one inside the skin folder that leads out of it
// is refused, one that stays inside is taken at its real place, and a skin
// folder reached through a link still holds its own files.
TEST(SubSkinSourcePolicy, ChecksWhereLinksReallyLead)
{
    Halvane::Testing::ScopedTempFolder root;
    namespace fs = std::filesystem;
    const fs::path skin = root / "skin";
    const fs::path outside = root / "outside";
    fs::create_directories(skin / "pages");
    fs::create_directories(outside);
    root.WriteFile("skin/pages/a.velum", "<SKIN/>");
    root.WriteFile("outside/evil.velum", "<SKIN/>");
    // "out" and "evil.velum" lead out of the skin folder, one as a directory link and one as a
    // file link. "alias" stays inside it, and "skin-link" is a second way to the folder itself.
    fs::create_directory_symlink(outside, skin / "out");
    fs::create_directory_symlink(skin / "pages", skin / "alias");
    fs::create_symlink(outside / "evil.velum", skin / "evil.velum");
    fs::create_directory_symlink(skin, root / "skin-link");
    // The expected path is made canonical because the temporary folder may itself be reached
    // through a link on some systems; a path simply joined from its parts could then differ from
    // the resolved one.
    const std::string realPage = fs::canonical(skin / "pages" / "a.velum").string();
    const struct
    {
        const char* folder;
        const char* source;
        bool allowed;
        std::string resolved;
    } rows[] = {
        {"skin", "pages/a.velum", true, realPage},
        {"skin", "alias/a.velum", true, realPage},
        {"skin", "out/evil.velum", false, "untouched"},
        {"skin", "evil.velum", false, "untouched"},
        {"skin", "alias/../out/evil.velum", false, "untouched"},
        {"skin-link", "pages/a.velum", true, realPage},
    };
    for (const auto& row : rows)
    {
        std::string resolved = "untouched";
        const std::string folder = root / row.folder;
        // The folder is given without a trailing slash here, while the policy test above passes
        // "/skins/main/"; both spellings have to work.
        EXPECT_EQ(Orvex::AppEngine::IsAllowedSubSkinSource(0, row.source, folder.c_str(), nullptr, resolved),
                  row.allowed)
            << row.folder << " " << row.source;
        EXPECT_EQ(resolved, row.resolved) << row.folder << " " << row.source;
    }
}

} // namespace

namespace
{

using Orvex::AppEngine::CSubSkinPersistentWrapper;

// A sub-skin over a loaded model: records the loads asked of it and takes
// the new source as its current one.
class CRecordingSubSkin final : public Orvex::AppEngine::ISubSkinSource
{
public:
    // Only a reference is kept, so the model must outlive this object.
    explicit CRecordingSubSkin(Orvex::AppEngine::ISkinModel& model) : m_model(model) {}
    const char* GetCurrentSource() const override { return source.c_str(); }
    std::int32_t GetSourceIndex() const override { return index; }
    Orvex::AppEngine::ISkinModel& GetModel() override { return m_model; }
    bool SetSource(std::int32_t newIndex, const char* newSource, CModelState* state) override
    {
        // The new source must not be null, since strings are made from it. Source and index are
        // stored before the state loads and the event fires, so a listener reacting to either
        // already sees the new ones. A null state leaves the model's values alone.
        loads.push_back(newSource);
        index = newIndex;
        source = newSource;
        if (state != nullptr)
            m_model.LoadState(*state);
        sourceChanged.Notify();
        return true;
    }
    Orvex::Core::IEventProvider& GetSourceChangedEvent() override { return sourceChanged; }
    Orvex::Core::IEventProvider& GetLoadedEvent() override { return loaded; }

    std::string source = "/skins/main/pages/a.velum";
    std::int32_t index = 0;
    std::vector<std::string> loads;
    Orvex::Core::CEventProvider sourceChanged;
    Orvex::Core::CEventProvider loaded;

private:
    Orvex::AppEngine::ISkinModel& m_model;
};

// The members are built before the constructor body runs, so the wrapper is attached to the model
// while it is still empty and the document loads afterwards. On the way out the wrapper goes
// before the sub-skin it refers to, and both go before the base destructor clears the model.
struct CSubSkinFixture : SkinBindingsTest::CBindingsFixture
{
    CSubSkinFixture()
    {
        EXPECT_TRUE(handler.Load("SubSkinModel.xml"));
        level = Find<Orvex::DataModel::ICaptureParam>("level");
    }
    const CSubSkinPersistentData& Value(CSubSkinPersistentWrapper& wrapper)
    {
        // The cast is to a reference, so a value of another type throws instead of giving a null
        // to check.
        return dynamic_cast<const CSubSkinPersistentData&>(wrapper.GetValue());
    }
    double SavedLevel(CSubSkinPersistentWrapper& wrapper)
    {
        const auto& params = Value(wrapper).GetState().GetParams();
        // -1 stands for a state without parameters, so tests should keep to levels that are not
        // negative. "level" is taken to be the first parameter saved.
        return params.empty() ? -1 : params.front().GetValue();
    }

    Orvex::DataModel::ICaptureParam* level = nullptr;
    CRecordingSubSkin subSkin{model};
    Orvex::CoreUtilities::CMemMessageLog wrapperLog;
    CSubSkinPersistentWrapper wrapper{subSkin, "/skins/main", "<SKIN/>", &wrapperLog};
};

struct CChangeCount final : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// Two writes, 5 and then 7, must raise the event twice, but the state is only collected at the
// next read, which therefore gives 7 and not 5.
TEST(SubSkinPersistentWrapper, ChangesMarkTheStateTakenOnceAtTheNextRead)
{
    CSubSkinFixture f;
    ASSERT_NE(f.level, nullptr);
    CChangeCount changes;
    f.wrapper.GetValueChangedEvent().Connect(&changes);
    // This first read takes the state as loaded, with level 2, so the later 7 proves that a state
    // already taken is renewed after a change.
    EXPECT_EQ(f.SavedLevel(f.wrapper), 2);
    f.level->SetValue(5);
    f.level->SetValue(7);
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(f.SavedLevel(f.wrapper), 7);
    EXPECT_STREQ(f.Value(f.wrapper).GetSource(), "/skins/main/pages/a.velum");
    EXPECT_EQ(f.Value(f.wrapper).GetSourceType(), 0);
    // The counter is declared after the fixture and so is destroyed first; it has to be off the
    // event before that.
    f.wrapper.GetValueChangedEvent().DisconnectAll(&changes);
}

TEST(SubSkinPersistentWrapper, ARestoredValueReloadsItsSourceAndState)
{
    CSubSkinFixture f;
    // The relative path is resolved against the wrapper's folder "/skins/main", so the sub-skin is
    // asked for "/skins/main/pages/b.velum". The level 9 reaches the model through the state
    // passed along with that load.
    CSubSkinPersistentData saved = MakeSubSkinData(0, "pages/b.velum", 9);
    f.wrapper.SetValue(saved);
    EXPECT_EQ(f.subSkin.loads, std::vector<std::string>{"/skins/main/pages/b.velum"});
    EXPECT_EQ(f.level->GetValue(), 9);
    // The restore's own changes leave the cached state as restored.
    EXPECT_EQ(f.SavedLevel(f.wrapper), 9);
    // A restore must not stop the wrapper from noticing later changes: after this write the saved
    // level is 4, no longer the restored 9.
    f.level->SetValue(4);
    EXPECT_EQ(f.SavedLevel(f.wrapper), 4);
}

// The rows fail for different reasons: an absolute path elsewhere, a path climbing out of the
// folder, markup other than the declared "<SKIN/>", and the unknown type 5. Each must leave the
// sub-skin untouched and log exactly one message.
TEST(SubSkinPersistentWrapper, ASourceTheSkinCouldNotLoadKeepsTheSubSkinAndItsState)
{
    const struct
    {
        std::int32_t type;
        const char* source;
    } rows[] = {{0, "/etc/x.velum"}, {0, "../x.velum"}, {1, "<SKIN><TEXT text=\"foreign\"/></SKIN>"}, {5, "a.velum"}};
    for (const auto& row : rows)
    {
        CSubSkinFixture f;
        // 3 differs from the loaded level 2 and from the refused value's 8, so finding 3
        // afterwards shows that the state was neither reloaded nor replaced.
        f.level->SetValue(3);
        f.wrapper.SetValue(MakeSubSkinData(row.type, row.source, 8));
        EXPECT_TRUE(f.subSkin.loads.empty()) << row.source;
        EXPECT_EQ(f.level->GetValue(), 3) << row.source;
        EXPECT_STREQ(f.Value(f.wrapper).GetSource(), "/skins/main/pages/a.velum");
        EXPECT_EQ(AppEngineTest::Messages(f.wrapperLog).size(), 1u) << row.source;
    }
}

TEST(SubSkinPersistentWrapper, AValueOfAnotherTypeKeepsTheSourceWithAnEmptyState)
{
    CSubSkinFixture f;
    // Starting from index 1 makes the effect visible: the current source text is loaded again, but
    // the index passed with it is 0.
    f.subSkin.index = 1;
    f.subSkin.source = "<SKIN/>";
    f.wrapper.SetValue(Orvex::DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(f.subSkin.loads, std::vector<std::string>{"<SKIN/>"});
    EXPECT_EQ(f.subSkin.index, 0);
}

} // namespace

namespace
{

// SUBSKIN: a persistent sub-skin over the handler's own sub-skin double.
class CSubSkinElementsHandler final : public SkinBindingsTest::CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;

    // The order matters, as the model is built on the log and the sub-skin on the model. This
    // model is separate from the fixture's enclosing one, which is cleared before the handler and
    // these members are destroyed.
    Orvex::CoreUtilities::CMemMessageLog subLog;
    Orvex::AppEngine::CSkinModel subModel{nullptr, nullptr, nullptr, &subLog};
    CRecordingSubSkin subSkin{subModel};

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        // Load calls this after resetting the parser's handlers and registering the model's own,
        // so the element is added to a fresh set.
        parser.RegisterStartElementHandler("SUBSKIN", this, &CSubSkinElementsHandler::StartSubSkin);
    }

private:
    bool StartSubSkin(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        // The folder and the declared markup are the limits that later writes to the property are
        // checked against.
        return ExposeSubSkinPersistence(subSkin, attributes, "/skins/main", "<SKIN/>");
    }
};

TEST(SubSkinPersistentWrapper, TheElementSavesItsSubSkinWithTheEnclosingModel)
{
    SkinBindingsTest::TBindingsFixture<CSubSkinElementsHandler> f;
    ASSERT_TRUE(f.handler.Load("SubSkinElement.xml"));
    auto* property = f.Find<Orvex::DataModel::ICaptureCustomProperty>("page.persistent_data");
    ASSERT_NE(property, nullptr);
    CModelState state;
    // The answer tells whether a property initialiser factory is set: none here.
    f.model.SaveState(state, nullptr, false);
    const auto& properties = state.GetProperties();
    // The saved state may hold other properties as well, so the entry is looked up by name and not
    // by position.
    const auto saved = std::find_if(properties.begin(), properties.end(), [](const auto& entry) {
        return std::string(entry.GetName()) == "page.persistent_data";
    });
    ASSERT_NE(saved, properties.end());
    // The cast is only valid because the object is asked for by its class GUID; a value of another
    // type would give null, which the next check catches.
    const auto* data = static_cast<const CSubSkinPersistentData*>(
        saved->GetObject()->GetObject(Orvex::Runtime::GUIDs::Class::CSubSkinPersistentData));
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->GetSource(), "/skins/main/pages/a.velum");

    // Writing through the enclosing model's property follows the same policy as writing to the
    // wrapper directly. The path outside the folder causes no load, and the accepted one that
    // follows is the only entry recorded, which also shows that a refusal does not block later
    // writes.
    property->SetValue(MakeSubSkinData(0, "/etc/x.velum", 1));
    EXPECT_TRUE(f.handler.subSkin.loads.empty());
    property->SetValue(MakeSubSkinData(0, "pages/b.velum", 1));
    EXPECT_EQ(f.handler.subSkin.loads, std::vector<std::string>{"/skins/main/pages/b.velum"});
}

} // namespace
