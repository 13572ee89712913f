/*
 * Checks how model objects are copied, pasted, saved and loaded. A copy action turns the object it
 * finds by id into clipboard data, under a format name built from an applicative type and the kind
 * of object; a paste action accepts matching data and writes it into its own object, or shows an
 * error box. The fixture clears the system clipboard around each test, because the whole process
 * shares it. For the round trips, a helper holds a source and a target of each kind, and a small
 * custom value class with its factory lets custom properties be read back.
 */
#include "Orvex/AppEngine/GUIActions/CCopyObjectAction.h"
#include "Orvex/AppEngine/GUIActions/CObjectDataReceiver.h"
#include "Orvex/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Orvex/AppEngine/GUIActions/CPasteObjectAction.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"

#include "ObjectActionTestSupport.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/IObjectFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/CClipboard.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Named after the file: unity batches share anonymous namespaces.
namespace ObjectClipboardActionTests
{

using namespace OrvexTest::GUIActions;
using namespace Orvex::AppEngine::GUIActions;
using Orvex::DataModel::CObjectsGroup;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using Orvex::DataModel::Objects::CCaptureSurface;

Orvex::System::IClipboard& SystemClipboard()
{
    return Orvex::System::CClipboard::GetInstance();
}

// The marker tells a clipboard without text apart from one that holds an empty text.
std::string ClipboardText()
{
    Orvex::Core::CCharString text;
    if (!Orvex::GUI::ReadUnicodeTextData(SystemClipboard(), text))
        return "<no text>";
    return text.GetString();
}

// Connected to an event, it counts how often the event fires.
struct SCountingCommand : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

class ObjectClipboardActionTest : public CHeadlessSinksTest
{
protected:
    void SetUp() override
    {
        // The sinks are set up before the clipboard is cleared, and TearDown goes in the reverse
        // order.
        CHeadlessSinksTest::SetUp();
        SystemClipboard().Clear();
    }
    void TearDown() override
    {
        SystemClipboard().Clear();
        CHeadlessSinksTest::TearDown();
    }

    CObjectModel model;
};

TEST_F(ObjectClipboardActionTest, SystemTextCopiesTheConvertersTextOfAParameter)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 2.5);
    model.Add("gain", gain);
    CCopyObjectAction copy(Attributes({{"object_id", "gain"}, {"applicative_type", "system::text"}}));
    ASSERT_TRUE(copy.Connect(model));
    copy.Execute();

    // The expected text comes from the parameter's own converter, so the test does not depend on
    // how 2.5 is formatted. The converter hands its text back through the pointer, and the string
    // object below takes it over.
    char* expected = nullptr;
    gain.GetInfo().GetValueToText().ValueToText(2.5, &expected);
    const Orvex::Core::CCharString owned(expected, true);
    EXPECT_EQ(ClipboardText(), owned.GetString());
    // Text goes under the standard Unicode format, with no trace of the object's kind in the name,
    // so other programs can read it.
    EXPECT_STREQ(copy.GetProvider().GetFormatName(), "Orvex::Win32::CF_UNICODETEXT");
}

TEST_F(ObjectClipboardActionTest, PastingTextThatDoesNotParseShowsThePasteError)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 4.0);
    CCaptureParam alive;
    SetUpParam(alive, 0.0, 1.0, 1.0);
    model.Add("gain", gain);
    model.Add("alive", alive);
    CPasteObjectAction paste(Attributes({{"object_id", "gain"}, {"applicative_type", "system::text"}}));
    ASSERT_TRUE(paste.Connect(model));

    // "loud" is not a number, so the parameter keeps its 4 and one error box appears.
    ASSERT_TRUE(Orvex::GUI::WriteUnicodeTextData(SystemClipboard(), "loud"));
    paste.Execute();
    EXPECT_EQ(gain.GetValue(), 4.0);
    ASSERT_EQ(boxes->ShownCount(), 1U);
    EXPECT_EQ(boxes->Shown()[0].title, "Paste Error");
    EXPECT_EQ(boxes->Shown()[0].text, "Could not paste data from clipboard.");

    SystemClipboard().Clear();
    ASSERT_TRUE(Orvex::GUI::WriteUnicodeTextData(SystemClipboard(), "7"));
    paste.Execute();
    EXPECT_EQ(gain.GetValue(), 7.0);
    // The boxes were not cleared in between, so a count that is still 1 shows that the successful
    // paste added none.
    EXPECT_EQ(boxes->ShownCount(), 1U);
}

TEST_F(ObjectClipboardActionTest, FormatNameCarriesTheApplicativeTypeAndTheObjectsDataType)
{
    CCaptureParam gain;
    CCaptureString name("/n.txt");
    model.Add("gain", gain);
    model.Add("name", name);
    struct Row
    {
        const char* objectId;
        const char* applicativeType;
        const char* format;
    };
    // The applicative type stands between the square brackets, which stay empty when there is
    // none. The last identifier follows the kind of object and so differs between the parameter
    // and the string. "system::filepath" bypasses this scheme and uses the standard file-list
    // format.
    const Row rows[] = {
        {"gain", "", "_TollanAudio_-[]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"},
        {"name", "preset", "_TollanAudio_-[preset]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}{30196F3F-B5D5-4571-930A-83D3F0E32D16}"},
        {"name", "system::filepath", "Orvex::Win32::CF_HDROP"},
    };
    for (const Row& row : rows)
    {
        CCopyObjectAction copy(Attributes({{"object_id", row.objectId}, {"applicative_type", row.applicativeType}}));
        ASSERT_TRUE(copy.Connect(model));
        EXPECT_STREQ(copy.GetProvider().GetFormatName(), row.format);
        // Cleared first, so that the format found below can only come from this copy.
        SystemClipboard().Clear();
        copy.Execute();
        EXPECT_TRUE(SystemClipboard().HasFormat(row.format)) << row.format;
    }
}

TEST_F(ObjectClipboardActionTest, AFailedCopyKeepsTheClipboardAsItWas)
{
    CCaptureParam gain;
    CCaptureString name("x");
    model.Add("gain", gain);
    model.Add("name", name);
    ASSERT_TRUE(Orvex::GUI::WriteUnicodeTextData(SystemClipboard(), "kept"));

    // A parameter has no file-list form; an object the model does not know
    // has no data at all.
    for (const char* objectId : {"gain", "missing"})
    {
        CCopyObjectAction copy(Attributes({{"object_id", objectId}, {"applicative_type", "system::filepath"}}));
        // The answer is not checked, because one of the two ids is unknown to the model. Execute
        // still runs, and must leave the clipboard alone.
        copy.Connect(model);
        copy.Execute();
        EXPECT_EQ(ClipboardText(), "kept") << objectId;
    }

    // A copy that succeeds replaces the whole content: the text "kept" is gone and the string's
    // value comes back as the path in the file list.
    CCopyObjectAction copy(Attributes({{"object_id", "name"}, {"applicative_type", "system::filepath"}}));
    ASSERT_TRUE(copy.Connect(model));
    copy.Execute();
    EXPECT_FALSE(Orvex::GUI::HasUnicodeTextData(SystemClipboard()));
    Orvex::Core::CCharString path;
    EXPECT_TRUE(Orvex::GUI::ReadFileListData(SystemClipboard(), path));
    EXPECT_STREQ(path.GetString(), "x");
}

TEST_F(ObjectClipboardActionTest, PasteEnableParameterIsWrittenOnlyWhenTheClipboardChanges)
{
    // Ticks happen only when the test calls TickAll, so the polling does not depend on real time.
    OrvexTest::CManualTimerProvider timers;
    model.timers = &timers;
    CCaptureParam gain;
    CCaptureParam alive;
    CCaptureParam enabled;
    SetUpParam(enabled, 0.0, 1.0, 0.0);
    model.Add("gain", gain);
    model.Add("alive", alive);
    // The action derives this id from its own: "paste" followed by ".enabled".
    model.Add("paste.enabled", enabled);
    int writes = 0;
    SCountingCommand begin;
    // A write to the parameter begins with a capture, so counting these events finds even a write
    // that leaves the value unchanged.
    enabled.GetBeginCaptureEvent().Connect(begin);

    CPasteObjectAction paste(Attributes({{"id", "paste"}, {"object_id", "gain"}, {"applicative_type", "t"}}));
    ASSERT_TRUE(paste.Connect(model));
    ASSERT_EQ(timers.timers.size(), 1U);
    EXPECT_EQ(timers.timers[0].periodMs, 500);
    // The parameter already held 0, so its value alone could not show that Connect had polled; the
    // event count does.
    EXPECT_EQ(begin.count, 1) << "the first poll runs at once";
    EXPECT_EQ(enabled.GetValue(), 0.0);
    writes = begin.count;

    CCopyObjectAction copy(Attributes({{"object_id", "gain"}, {"applicative_type", "t"}}));
    ASSERT_TRUE(copy.Connect(model));
    // Of the three ticks, the first finds the clipboard unchanged, the second finds the new copy,
    // and the third finds nothing new. That makes one write in all, which sets the parameter to 1.
    timers.TickAll();
    copy.Execute();
    timers.TickAll();
    timers.TickAll();
    EXPECT_EQ(begin.count - writes, 1);
    EXPECT_EQ(enabled.GetValue(), 1.0);
    // The write has to close the capture it opened, or the parameter would stay captured.
    EXPECT_FALSE(enabled.IsCaptured());

    paste.Disconnect();
    // Disconnect has to remove the timer, or ticks would go on reaching an action that has let go
    // of its objects.
    EXPECT_TRUE(timers.timers.empty());
    // The counter is destroyed before the parameter, so it is taken off the event first.
    enabled.GetBeginCaptureEvent().DisconnectAll(&begin);
}

TEST_F(ObjectClipboardActionTest, PasteTakesOnlyItsOwnApplicativeTypeUnlessItHasNone)
{
    CCaptureParam source;
    SetUpParam(source, 0.0, 10.0, 8.0);
    CCaptureParam target;
    SetUpParam(target, 0.0, 10.0, 1.0);
    CCaptureParam alive;
    model.Add("source", source);
    model.Add("target", target);
    model.Add("alive", alive);
    CCopyObjectAction copy(Attributes({{"object_id", "source"}, {"applicative_type", "tone"}}));
    ASSERT_TRUE(copy.Connect(model));
    copy.Execute();

    struct Row
    {
        const char* pasteType;
        bool pastes;
    };
    // The clipboard holds data of type "tone". A paste for "other" refuses it, leaving the target
    // at 1 and showing one box; "tone" and the empty type, which accepts any, both bring the 8
    // across.
    for (const Row& row : {Row{"other", false}, Row{"tone", true}, Row{"", true}})
    {
        // The target and the boxes are reset for each row, as the paste action is made anew but
        // the objects are shared.
        target.SetValue(1.0);
        boxes->Clear();
        CPasteObjectAction paste(Attributes({{"object_id", "target"}, {"applicative_type", row.pasteType}}));
        ASSERT_TRUE(paste.Connect(model));
        EXPECT_EQ(paste.GetReceiver().GetObject() != nullptr, true);
        paste.Execute();
        EXPECT_EQ(target.GetValue(), row.pastes ? 8.0 : 1.0) << row.pasteType;
        EXPECT_EQ(boxes->ShownCount(), row.pastes ? 0U : 1U) << row.pasteType;
    }
}

// A custom property value holding one number, made by the object factory
// when a property's value is read back.
class CNumberValue : public virtual Orvex::DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr char kClassGUID[] = "{5B1E0C2A-63D4-4E8F-9A71-2C0D8E4B6F13}";

    explicit CNumberValue(int value = 0) : number(value) {}

    // Answers to this class's own identifier alone, compared by content; a null or other key gives
    // null. The pointer is that of a CNumberValue, so a caller must cast it back to exactly that
    // type.
    const void* GetObject(const char* key) const override
    {
        return key != nullptr && std::strcmp(key, kClassGUID) == 0 ? this : nullptr;
    }
    void* GetObject(const char* key) override
    {
        return key != nullptr && std::strcmp(key, kClassGUID) == 0 ? this : nullptr;
    }
    // The name "n" has to be the same here and in DeSerializeFrom, or the number would not be
    // found again.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("n", number);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        return stream.ReadInt("n", number);
    }
    const char* GetClassGUID() const override { return kClassGUID; }
    // Each call allocates a new object, which the caller then has to release.
    IDynamicPropertyValue* Clone() const override { return new CNumberValue(number); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        // A value of another class gives null here and so compares as unequal, without its number
        // being read.
        const auto* same = static_cast<const CNumberValue*>(other.GetObject(kClassGUID));
        return same != nullptr && same->number == number;
    }

    std::int32_t number;
};

class CNumberValueFactory : public Orvex::Runtime::IObjectFactory
{
public:
    // Both the class and the interface have to match; for anything else the result is null. A new
    // object starts with 0 and gets its number when it is read from the stream.
    void* CreateObject(const char* classGUID, const char* interfaceGUID) override
    {
        if (std::strcmp(classGUID, CNumberValue::kClassGUID) != 0 ||
            std::strcmp(interfaceGUID, Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValue) != 0)
            return nullptr;
        // Cast to the interface before it becomes a void pointer. The base is virtual, so its
        // address can differ from that of the object, and the receiver takes the pointer as the
        // interface.
        return static_cast<Orvex::DataModel::Objects::IDynamicPropertyValue*>(new CNumberValue());
    }
};

// Can be called from several tests: the static initialiser registers the factory once. The factory
// is static too, so the registered pointer stays valid until the process ends.
void RegisterNumberValue()
{
    static CNumberValueFactory factory;
    static const bool registered = Orvex::Runtime::RegisterClassFactory(
        CNumberValue::kClassGUID, Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValue, &factory);
    (void)registered;
}

int NumberOf(const Orvex::DataModel::Objects::IDynamicPropertyValue& value)
{
    const auto* number = static_cast<const CNumberValue*>(value.GetObject(CNumberValue::kClassGUID));
    // A value that is not a CNumberValue gives -1, which differs from the 23 that the round trip
    // expects.
    return number != nullptr ? number->number : -1;
}

// Two model objects of each kind (parameter, string, curve, surface, and a
// group of one parameter, custom property): a source and a target.
class CAllKinds
{
public:
    CAllKinds()
    {
        // The range of 0 to 100 has room for the source values 42 and 17, while both sides start
        // at 0.
        for (auto* param : {&m_params[0], &m_params[1], &m_members[0], &m_members[1]})
            SetUpParam(*param, 0.0, 100.0, 0.0);
        // The group gets a plain pointer to the wrapper, and m_memberObjects owns it. When the
        // vector grows it moves the owning pointers, not the wrappers, so the first group's
        // pointer stays good after the second is added.
        m_group[0].AddObject("a", m_memberObjects.emplace_back(MakeParamObject(m_members[0])).get());
        m_group[1].AddObject("a", m_memberObjects.emplace_back(MakeParamObject(m_members[1])).get());
    }

    // Sets the source's values (index 0) apart from the target's (index 1).
    void SetSourceValues()
    {
        // Each kind gets a value of its own that differs from the target's starting one, so
        // neither a transfer that did nothing nor a mix-up of kinds can pass.
        m_params[0].SetValue(42.0);
        m_strings[0].SetValue("forty-two");
        m_curves[0].SetValue(Orvex::Math::CConstantFunction(4.0));
        m_surfaces[0].SetValue(Orvex::Math::CConstantBinaryFunction(2.0));
        m_members[0].SetValue(17.0);
        m_properties[0].SetValue(CNumberValue(23));
    }

    void Register(CObjectModel& model)
    {
        // The ids are the kind followed by the side, such as "curve0" for the source and "curve1"
        // for the target; the round trip builds its ids in the same way.
        for (int i = 0; i < 2; ++i)
        {
            const std::string suffix = std::to_string(i);
            model.Add(("param" + suffix).c_str(), m_params[i]);
            model.Add(("string" + suffix).c_str(), m_strings[i]);
            model.Add(("curve" + suffix).c_str(), m_curves[i]);
            model.Add(("surface" + suffix).c_str(), m_surfaces[i]);
            model.Add(("group" + suffix).c_str(), m_group[i]);
            model.Add(("custom" + suffix).c_str(), m_properties[i]);
        }
    }

    // The target's value of the kind, as text.
    std::string TargetValue(const std::string& kind) const
    {
        if (kind == "param")
            return std::to_string(m_params[1].GetValue());
        if (kind == "string")
            return m_strings[1].GetValue();
        // The functions are constant, so the point at which they are evaluated makes no
        // difference.
        if (kind == "curve")
            return std::to_string(m_curves[1].GetValue().Evaluate(0.5));
        if (kind == "surface")
            return std::to_string(m_surfaces[1].GetValue().Evaluate(0.5, 0.5));
        if (kind == "custom")
            return std::to_string(NumberOf(m_properties[1].GetValue()));
        // Reached for "group": the value is read from the parameter inside the target group, which
        // shows that the transfer went through to the member.
        return std::to_string(m_members[1].GetValue());
    }

    // The wrapper does not own the parameter, so the parameter has to outlive it.
    static std::unique_ptr<Orvex::Runtime::IDynamicObject> MakeParamObject(CCaptureParam& param)
    {
        const Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
        return std::unique_ptr<Orvex::Runtime::IDynamicObject>(builder.CreateParamObject(&param, false, 0));
    }

private:
    CCaptureParam m_params[2];
    CCaptureString m_strings[2];
    CCaptureCurve m_curves[2] = {CCaptureCurve(new Orvex::Math::CConstantFunction(0.0)),
                                 CCaptureCurve(new Orvex::Math::CConstantFunction(0.0))};
    CCaptureSurface m_surfaces[2] = {CCaptureSurface(new Orvex::Math::CConstantBinaryFunction(0.0)),
                                     CCaptureSurface(new Orvex::Math::CConstantBinaryFunction(0.0))};
    Orvex::DataModel::Objects::CCaptureCustomProperty m_properties[2];
    CCaptureParam m_members[2];
    // Declared after the members and before the groups. Destruction runs in reverse, so the groups
    // go first, then the wrappers they point at, then the parameters.
    std::vector<std::unique_ptr<Orvex::Runtime::IDynamicObject>> m_memberObjects;
    CObjectsGroup m_group[2];
};

TEST_F(ObjectClipboardActionTest, EveryKindOfObjectTravelsByFileAndByClipboard)
{
    // Numbers are written with std::to_string, as TargetValue does, so that both sides have the
    // same form: 42.0 becomes "42.000000".
    const std::vector<std::pair<std::string, std::string>> kinds = {{"param", std::to_string(42.0)},
                                                                    {"string", "forty-two"},
                                                                    {"curve", std::to_string(4.0)},
                                                                    {"surface", std::to_string(2.0)},
                                                                    {"group", std::to_string(17.0)},
                                                                    {"custom", "23"}};
    // Needed before the custom kind is read back, since its value object is then made through the
    // registered factory.
    RegisterNumberValue();
    Halvane::Testing::ScopedTempFolder folder;
    for (const bool byFile : {true, false})
    {
        for (const auto& [kind, expected] : kinds)
        {
            // A fresh model and fresh objects for each kind and each route put the target back at
            // its starting value, so a result cannot be left over from an earlier round.
            CObjectModel kindModel;
            CAllKinds objects;
            objects.Register(kindModel);
            objects.SetSourceValues();
            const std::string source = kind + "0";
            const std::string target = kind + "1";
            if (byFile)
            {
                const std::string path = folder / (kind + ".xml");
                // Saving has to succeed before loading can be judged, hence the assertion. Both
                // sides use the same applicative type, "t".
                ASSERT_TRUE(SaveObjectToFile(kindModel.GetObject(source.c_str()), path.c_str(), "t", "")) << kind;
                CObjectFileLoader loader("t", "");
                loader.SetObject(kindModel.GetObject(target.c_str()));
                EXPECT_TRUE(loader.LoadFile(path.c_str())) << kind;
            }
            else
            {
                CObjectDataProvider provider("t", "");
                provider.SetObject(kindModel.GetObject(source.c_str()));
                // Replaces the whole clipboard, so data of the previous kind cannot satisfy the
                // receiver.
                ASSERT_TRUE(CCopyObjectAction::ReplaceClipboardContent(provider, SystemClipboard())) << kind;
                CObjectDataReceiver receiver("t", "");
                receiver.SetObject(kindModel.GetObject(target.c_str()));
                // Asked before receiving: the receiver must recognise the format name before it
                // reads any data.
                EXPECT_TRUE(receiver.CanReceive(&SystemClipboard())) << kind;
                EXPECT_TRUE(receiver.Receive(&SystemClipboard())) << kind;
            }
            EXPECT_EQ(objects.TargetValue(kind), expected) << kind << (byFile ? " by file" : " by clipboard");
        }
    }
}

TEST_F(ObjectClipboardActionTest, MalformedClipboardBlocksLeaveTheObjectUnchanged)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 3.0);
    model.Add("gain", gain);
    CObjectDataReceiver receiver("t", "");
    receiver.SetObject(model.GetObject("gain"));
    // The name matches both the receiver's type "t" and the parameter's kind, so the block gets as
    // far as being read. Under another name it would be refused earlier and its content would not
    // be tested.
    const std::string format =
        "_TollanAudio_-[t]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"not XML", "gain"},
        {"another root without data", "<Other/>"},
        {"no content", "<ClipboardData><Data/></ClipboardData>"},
        {"content that is no number", "<ClipboardData><Data content=\"loud\"/></ClipboardData>"},
        {"no terminating NUL", "<ClipboardData><Data content=\"5\"/>"},
    };
    for (const auto& [name, text] : rows)
    {
        SystemClipboard().Clear();
        // The size counts the characters of the text alone, so the block ends at the last of them.
        ASSERT_TRUE(SystemClipboard().SetData(text.data(), static_cast<std::int32_t>(text.size()), format.c_str()));
        EXPECT_FALSE(receiver.Receive(&SystemClipboard())) << name;
        // The return value is not enough: a failed read could still have changed the parameter, so
        // it is checked for its original 3.
        EXPECT_EQ(gain.GetValue(), 3.0) << name;
    }
}

} // namespace ObjectClipboardActionTests
