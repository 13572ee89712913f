/*
 * Reads saved skin model states back in five storage forms and checks that they agree. Each row
 * pairs a function that writes a document with the kind of read, full or incremental, and with the
 * result, values and item count expected afterwards. For every row and form the test builds the
 * document, reads it into a fresh model set to 20 with 3 items, and compares the model's text of
 * values with text made by the same model type. A full read that fails leaves defaults, while an
 * incremental one that fails leaves the model as it was.
 */
#include "Orvex/AppEngine/SkinModel/CModelState.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include "Orvex/AppEngine/SkinModel/CStateForms.h"
#include "Orvex/AppEngine/SkinModel/CStateTestModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CModelState;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::IWriteDataStream;
using OrvexTest::SkinModelSupport::CSavedState;
using OrvexTest::SkinModelSupport::CSkinModelOverObjects;
using OrvexTest::SkinModelSupport::CStateTestModel;
using OrvexTest::SkinModelSupport::CTestCollection;
using OrvexTest::SkinModelSupport::CWriteWith;
using OrvexTest::SkinModelSupport::EStateForm;
using OrvexTest::SkinModelSupport::FormName;
using OrvexTest::SkinModelSupport::IsXml;
using OrvexTest::SkinModelSupport::PropertyConstant;
using OrvexTest::SkinModelSupport::PropertyValue;
namespace Objects = Orvex::DataModel::Objects;

using CTableModel = OrvexTest::SkinModelSupport::CEveryKindModel;

// Expected texts come from a fresh model of the tested type, so a change in how values are printed
// changes both sides of the comparison together.
std::string ValuesOf(double base)
{
    CTableModel model;
    model.Set(base);
    return model.Values();
}

// The values of a model that was never set, which is what a failed full read is expected to leave.
std::string Defaults()
{
    CTableModel model;
    return model.Values();
}

// The saved state of a model set to 10, with a writer's changes on top.
using Damage = std::function<void(IWriteDataStream&, const CModelState&)>;

// Gives a writer that can run later and more than once, since it builds its own source model on
// each call. The damage runs on the same stream after the state is written, so a damaged entry
// uses the name of one that is already there, and the rows count on the later write being the one
// read back.
std::function<void(IWriteDataStream&)> SavedAt10(const Damage& damage = {})
{
    // The damage is copied into the lambda because the rows keep the writer long after the
    // argument is gone.
    return [damage](IWriteDataStream& document) {
        CTableModel source;
        source.Set(10.0);
        CModelState state;
        state.StoreObjects(source.model.Objects(), nullptr, false);
        // This inner writer captures state and damage by reference, so it has to run before the
        // enclosing lambda returns.
        document.WriteObject("state", CWriteWith([&](IWriteDataStream& stream) {
                                 bool written = state.SerializeTo(stream);
                                 // Only the result of the state itself is passed on; a failed
                                 // write inside the damage is not reported here.
                                 if (damage)
                                     damage(stream, state);
                                 return written;
                             }));
    };
}

// A typed function whose class no factory knows.
class CUnknownFunction : public Orvex::Serialization::ISerialize
{
public:
    // Marks the value as present and then gives a type with no content after it. The type is not
    // written if the first write fails.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteBool("isNull", false) &&
               stream.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    }
};

// One document with the outcome expected from it, whichever form stores it.
struct CRow
{
    const char* name;
    // Chooses the kind of document as well as the kind of read; rows with true run in the XML
    // forms only.
    bool incremental;
    // Handed to a new saved state for each form, so it must give the same document every time.
    std::function<void(IWriteDataStream&)> write;
    // True does not mean that everything was applied: an unknown curve class or an item count of
    // -1 still gives a successful read.
    bool expectedRead;
    // The model's values after the read, from one set to 20 with 3 items
    // beforehand (the saved model has 2).
    std::function<std::string()> expectedValues;
    // Tells the outcomes of the count apart: 3 was left alone, 2 is the saved count, and 8 is a
    // larger count cut to the maximum.
    std::int32_t expectedItems;
    // Only the memory object nests this deep: XML text (100 elements) and the
    // binary form (64 objects) refuse the document before any state is read.
    bool onlyInMemory = false;
};

std::vector<CRow> Rows()
{
    // Writes no "state" object at all, so the read has nothing to find.
    const auto nothing = [](IWriteDataStream&) {};
    const auto unchanged = [] { return ValuesOf(20.0); };
    const auto restored = [] { return ValuesOf(10.0); };
    // Replaces the saved counts with one entry for items. With a maximum of 8, a count of 20 is
    // cut to 8, while -1 and 2147483647 are ignored and leave the 3 items in place; all three
    // reads succeed and restore the other values.
    auto itemsCount = [](std::int32_t count) {
        return SavedAt10([count](IWriteDataStream& stream, const CModelState&) {
            std::list<CModelState::CountEntry> counts{{"items.count", count}};
            stream.WriteObject("collectionCounts",
                               Orvex::Serialization::TStdContainerSerializer<CModelState::CountEntry>(counts, "c"));
        });
    };
    std::vector<CRow> rows = {
        {"no state, full", false, nothing, false, Defaults, 3},
        {"no state, incremental", true, nothing, false, unchanged, 3},
        {"pCount 5 with p0 to p2 only, full", false, SavedAt10([](IWriteDataStream& stream, const CModelState& state) {
             // The state is const, so its parameters are copied before the list is cut to the
             // first three, p0 to p2.
             std::list<CModelState::ParamEntry> three(state.GetParams().begin(), state.GetParams().end());
             three.resize(3);
             stream.WriteObject("params", CWriteWith([&three](IWriteDataStream& params) {
                                    Orvex::Serialization::TStdContainerSerializer<CModelState::ParamEntry>(three, "p")
                                        .SerializeTo(params);
                                    // Written after the three entries so that 5 is the count left
                                    // in the document. A reader that trusts it looks for p3, finds
                                    // nothing and fails the whole read.
                                    return params.WriteInt("pCount", 5);
                                }));
         }),
         false, Defaults, 3},
        {"a curve of an unknown class, incremental", true, SavedAt10([](IWriteDataStream& stream, const CModelState&) {
             // curves sorted: c0 pad, c1 shape.
             stream.WriteObject("curves", CWriteWith([](IWriteDataStream& curves) {
                                    // Builds by hand the layout that a container with the prefix
                                    // "c" has, a count and numbered entries, because one of the
                                    // two values cannot come from a real curve.
                                    curves.WriteInt("cCount", 2);
                                    curves.WriteObject("c0", CWriteWith([](IWriteDataStream& entry) {
                                                           entry.WriteString("name", "pad");
                                                           return entry.WriteObject("value", CUnknownFunction());
                                                       }));
                                    return curves.WriteObject("c1", CWriteWith([](IWriteDataStream& entry) {
                                                                  entry.WriteString("name", "shape");
                                                                  // The constant that shape has in a model set to 10,
                                                                  // so this second entry is sound and must still be
                                                                  // applied after the first one is skipped.
                                                                  Orvex::Math::CConstantFunction twelve(12.0);
                                                                  return entry.WriteObject(
                                                                      "value",
                                                                      Orvex::Serialization::CTypeSerializer(&twelve));
                                                              }));
                                }));
         }),
         true,
         [] {
             // Everything takes the saved values of 10 except pad, whose 23 is the curve it held
             // before the read.
             CTableModel model;
             model.Set(10.0);
             model.pad.SetValue(Orvex::Math::CConstantFunction(23.0));
             return model.Values();
         },
         2},
        {"version x, full", false,
         SavedAt10([](IWriteDataStream& stream, const CModelState&) { stream.WriteString("version", "x"); }), true,
         [] {
             // Counts, properties and groups are not read: the property is
             // reset, the collection keeps its count.
             CTableModel model;
             model.Set(10.0);
             // Only the property needs a change here, since the kept count is checked apart
             // through the 3 below.
             model.blob.SetValue(Objects::CEmptyDynamicPropertyValue());
             return model.Values();
         },
         3},
        {"items.count 20 with max 8", false, itemsCount(20), true, restored, 8},
        {"items.count -1", false, itemsCount(-1), true, restored, 3},
        {"items.count 2147483647", false, itemsCount(std::numeric_limits<std::int32_t>::max()), true, restored, 3},
        {"a self-containing group, full", false, SavedAt10(), true, restored, 2},
        {"a self-containing group, incremental", true, SavedAt10(), true, restored, 2},
    };
    // Nested deeply enough to be refused on reading. The read is full, so the model falls back to
    // its defaults and keeps its 3 items.
    CRow deep{"groups 40 deep",
              false,
              [](IWriteDataStream& document) {
                  CModelState state;
                  // Wraps from the inside out: each pass puts the state so far into a group of a
                  // new one, which then becomes the state. After 40 passes the innermost state
                  // lies under 40 groups.
                  for (int level = 0; level < 40; ++level)
                  {
                      CModelState outer;
                      outer.GetGroups().emplace_back("bus", state);
                      state = outer;
                  }
                  // Added after the loop, so it sits on the outermost state, beside the nesting
                  // and not within it.
                  state.GetParams().emplace_back("gain", 10.0);
                  document.WriteObject("state", state);
              },
              false,
              Defaults,
              3};
    // Set by name because the initializer list above stops at the item count.
    deep.onlyInMemory = true;
    rows.push_back(deep);
    return rows;
}

// Runs every row in every form that can hold it, with a new document and a new model each time so
// that no result leaks into the next.
TEST(ModelStateReadTable, EveryFormReadsTheRowsAlike)
{
    const EStateForm forms[] = {EStateForm::kXmlAttributes, EStateForm::kXmlElements, EStateForm::kXmlTypedElements,
                                EStateForm::kMemory, EStateForm::kMemoryBinary};
    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", "Preset");
    for (const CRow& row : Rows())
    {
        for (const EStateForm form : forms)
        {
            // The memory object has no incremental form.
            if (row.incremental && !IsXml(form))
                continue;
            SCOPED_TRACE(testing::Message() << row.name << " / " << FormName(form));
            const CSavedState saved(form, row.incremental, &context, row.write);
            // For these forms the missing stream is itself the expected outcome, so there is no
            // read to check.
            if (row.onlyInMemory && form != EStateForm::kMemory)
            {
                EXPECT_EQ(nullptr, saved.Stream());
                continue;
            }
            // An assertion that ends the test, because the stream is dereferenced below.
            ASSERT_NE(nullptr, saved.Stream());

            CTableModel model;
            model.Set(20.0);
            // Differs from the saved count of 2, so a restored count can be told from an untouched
            // one.
            model.items.SetCount(3);
            // Wraps the objects of the model above, so the read through the skin shows up in the
            // values and count checked below.
            CSkinModelOverObjects skin(model.model.Objects());
            EXPECT_EQ(row.expectedRead, skin.Skin().DeSerializeFrom(*saved.Stream()));
            EXPECT_EQ(row.expectedValues(), model.Values());
            EXPECT_EQ(row.expectedItems, model.items.GetCount());
        }
    }
}

} // namespace
