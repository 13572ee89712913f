/*
 * Checks how a skin's persistent parameters travel through the widget's saved state. The cases set
 * values in one skin, write them to memory or XML data, read them back into a widget and look at
 * the live parameters and the stored state. A window matters to the outcome: values set while it
 * is shown are taken into what is written, a value set before it is not. The same state is also
 * read by the incremental history when it undoes a step, and given in broken forms that must clear
 * it.
 */
#include "SkinHostTestSupport.h"

#include "Orvex/Audio/Serialization/CIncrementalHistoryManager.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace SkinHostTest
{
namespace
{

using Orvex::AppEngine::CModelState;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;

// Two persistent parameters.
const char* const kStateSkin = R"(<SKIN>
  <PARAM id="a" max="10" default="1"/>
  <PARAM id="b" max="10" default="2"/>
  <PERSISTENT_OBJECTS object_ids="a;b"/>
</SKIN>)";

// Gives -1.0 for an id the state does not hold, a value no case here expects, so a missing entry
// fails its comparison.
double ParamIn(const CModelState& state, const char* id)
{
    for (const CModelState::ParamEntry& entry : state.GetParams())
    {
        if (std::string(entry.GetName()) == id)
            return entry.GetValue();
    }
    return -1.0;
}

TEST(SkinWidgetState, WritesVersionTwoThenTheStoredState)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kStateSkin, 1.0));
    f.Param("a")->SetValue(5.0);
    // Before a window the stored state goes out as it is: nothing saved yet.
    CMemDataObject before;
    ASSERT_TRUE(f.widget->SerializeTo(before));
    std::int32_t version = 0;
    ASSERT_TRUE(before.ReadInt("version", version));
    EXPECT_EQ(version, 2);
    CModelState written;
    ASSERT_TRUE(before.ReadObject("state", written));
    EXPECT_TRUE(written.GetParams().empty());

    ASSERT_TRUE(f.Show());
    f.Param("a")->SetValue(6.0);
    CMemDataObject shown;
    ASSERT_TRUE(f.widget->SerializeTo(shown));
    ASSERT_TRUE(shown.ReadObject("state", written));
    EXPECT_EQ(ParamIn(written, "a"), 6.0);
    // Not set by the case: an unchanged parameter is written too, with its default.
    EXPECT_EQ(ParamIn(written, "b"), 2.0);
}

TEST(SkinWidgetState, RoundTripsThroughMemoryAndXml)
{
    using Make = std::function<std::unique_ptr<Orvex::Serialization::IReadWriteDataStream>()>;
    const Make makers[] = {
        [] { return std::make_unique<CMemDataObject>(); },
        [] { return std::make_unique<CXmlDataObject>("skin", CXmlBaseDataObject::kElementMode); },
    };
    for (const Make& make : makers)
    {
        // The data outlives the first widget; the second starts again from the defaults 1 and 2,
        // so 3 and 4 can only come from the data.
        const std::unique_ptr<Orvex::Serialization::IReadWriteDataStream> data = make();
        {
            CSkinWidgetFixture f;
            ASSERT_TRUE(f.widget->LoadSkinText(kStateSkin, 1.0));
            ASSERT_TRUE(f.Show());
            f.Param("a")->SetValue(3.0);
            f.Param("b")->SetValue(4.0);
            ASSERT_TRUE(f.widget->SerializeTo(*data));
        }
        CSkinWidgetFixture f;
        ASSERT_TRUE(f.widget->LoadSkinText(kStateSkin, 1.0));
        // Read before this widget has a window, yet the live parameters change at once.
        ASSERT_TRUE(f.widget->DeSerializeFrom(*data));
        EXPECT_EQ(f.Param("a")->GetValue(), 3.0);
        EXPECT_EQ(f.Param("b")->GetValue(), 4.0);
        // The values also reach the next window and the next load.
        ASSERT_TRUE(f.Show());
        ASSERT_TRUE(f.widget->LoadSkinText(kStateSkin, 1.0));
        EXPECT_EQ(f.Param("a")->GetValue(), 3.0);
    }
}

// The landed history's differential undo reads only what differs between
// two steps: an incremental read, which merges over the current values.
TEST(SkinWidgetState, IncrementalReadMergesOverTheCurrentValues)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kStateSkin, 1.0));
    ASSERT_TRUE(f.Show());
    Orvex::Serialization::CIncrementalHistoryManager history(f.widget.get());
    history.SetDifferentialRestore(true);
    history.StoreState();
    f.Param("a")->SetValue(5.0);
    // The steps are now a=1, b=2 and a=5, b=2. They differ in a alone, so the undo puts a back to
    // 1 and reads nothing for b.
    history.StoreState();
    // Changed after the last step: the undo of "a" leaves it alone.
    f.Param("b")->SetValue(6.0);
    history.Undo();
    EXPECT_EQ(f.Param("a")->GetValue(), 1.0);
    EXPECT_EQ(f.Param("b")->GetValue(), 6.0);
    EXPECT_EQ(ParamIn(f.widget->GetStoredState(), "b"), 6.0);
}

TEST(SkinWidgetState, UnreadableCompleteStateClears)
{
    // What the data holds under "state", or nothing.
    const struct
    {
        const char* name;
        std::function<void(CMemDataObject&)> write;
    } cases[] = {
        {"no state", [](CMemDataObject& data) { data.WriteInt("version", 2); }},
        {"state as a number", [](CMemDataObject& data) { data.WriteInt("state", 5); }},
        {"state as a text", [](CMemDataObject& data) { data.WriteString("state", "garbage"); }},
        {"params as a number",
         [](CMemDataObject& data) {
             CMemDataObject state;
             state.WriteInt("version", 5);
             state.WriteInt("params", 3);
             data.WriteObject("state", state);
         }},
        {"version far ahead",
         [](CMemDataObject& data) {
             // A state whose own version is 1 << 30, or 1073741824, ends up like no state at all.
             CMemDataObject state;
             state.WriteInt("version", 1 << 30);
             data.WriteObject("state", state);
         }},
    };
    for (const auto& test : cases)
    {
        CSkinWidgetFixture f;
        ASSERT_TRUE(f.widget->LoadSkinText(kStateSkin, 1.0));
        ASSERT_TRUE(f.Show());
        f.Param("a")->SetValue(7.0);
        CMemDataObject saved;
        // Writing while the window is shown takes in a=7, so there is a state for the read below
        // to clear.
        ASSERT_TRUE(f.widget->SerializeTo(saved));
        CMemDataObject data;
        test.write(data);
        // The read reports success although nothing usable was found: broken data counts as an
        // empty state, not as an error.
        EXPECT_TRUE(f.widget->DeSerializeFrom(data)) << test.name;
        EXPECT_TRUE(f.widget->GetStoredState().GetParams().empty()) << test.name;
        // The values went back to their defaults.
        EXPECT_EQ(f.Param("a")->GetValue(), 1.0) << test.name;
        EXPECT_EQ(f.Param("b")->GetValue(), 2.0) << test.name;
    }
}

} // namespace
} // namespace SkinHostTest
