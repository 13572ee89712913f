/*
 * Saves a model of many parameters, restores it into a second model and compares the two. The
 * fixture scrambles the source and leaves the target at its defaults, so a value that was not
 * restored shows up. Two tests go through a full stored form, XML text or binary bytes, in the
 * Init context. The other two load straight from the memory object and check what the Preset and
 * Undo contexts leave out.
 */
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/DataModel/Support/CPresetModel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace OrvexTest::PresetRoundTrip
{

using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::DeSerializeObjectsByPriority;
using Orvex::Serialization::GetDefaultPersistencyPolicy;
using Orvex::Serialization::SerializeObjects;
using OrvexTest::DataModelSupport::CPresetModel;

constexpr int kParams = 1000;

// Init appears in every context list that Scramble sets, so no parameter is skipped in the full
// round trips. No scrambled value equals the default of 50: p362 gets about 49.93 and p363 about
// 50.06.
class PresetRoundTrip : public ::testing::Test
{
protected:
    PresetRoundTrip() : m_source(kParams), m_target(kParams)
    {
        m_context.SetAttribute("ApplicativeContext", "Init");
        m_source.Scramble();
        // A gesture in progress on the source: saving must not end it, and
        // restoring must not start one on the target.
        m_source.Param(7).BeginCapture();
    }

    // Values are compared exactly, so a text form that rounds a double fails. The ASSERT macros
    // need a void function and return only from this helper, which is why the tests call it last.
    void ExpectTargetEqualsSource()
    {
        for (int i = 0; i < kParams; ++i)
        {
            ASSERT_EQ(m_target.Param(i).GetValue(), m_source.Param(i).GetValue()) << "p" << i;
            ASSERT_EQ(m_target.Locked(i).GetValue(), m_source.Locked(i).GetValue()) << "p" << i << ".meta locked";
            ASSERT_STREQ(m_target.Context(i).GetValue(), m_source.Context(i).GetValue())
                << "p" << i << ".meta persistence_context";
            ASSERT_FALSE(m_target.Param(i).IsCaptured()) << "p" << i;
        }
        EXPECT_TRUE(m_source.Param(7).IsCaptured());
    }

    CNamedAttributes m_context;
    CPresetModel m_source;
    CPresetModel m_target;
};

TEST_F(PresetRoundTrip, XmlDocumentKeepsValuesAndMetadata)
{
    CXmlDataObject saved("Preset", CXmlBaseDataObject::kAttributeMode);
    // The context is set on the saved document here and again on the loaded one after parsing.
    saved.SetAttributes(&m_context);
    ASSERT_TRUE(SerializeObjects(saved, m_source.Objects(), GetDefaultPersistencyPolicy()));

    char* text = nullptr;
    ASSERT_TRUE(saved.ToText(text));
    CXmlDataObject loaded("Preset", CXmlBaseDataObject::kAttributeMode);
    // The result is kept in a variable so that the text is freed before an assertion can leave the
    // test.
    const bool parsed = loaded.Parse(text, std::strlen(text));
    delete[] text;
    ASSERT_TRUE(parsed);
    loaded.SetAttributes(&m_context);

    ASSERT_TRUE(DeSerializeObjectsByPriority(loaded, m_target.Objects(), GetDefaultPersistencyPolicy()));
    ExpectTargetEqualsSource();
}

TEST_F(PresetRoundTrip, MemoryObjectBinaryFormKeepsValuesAndMetadata)
{
    CMemDataObject saved(&m_context);
    ASSERT_TRUE(SerializeObjects(saved, m_source.Objects(), GetDefaultPersistencyPolicy()));

    std::vector<unsigned char> bytes(saved.GetBinarySize());
    std::size_t size = bytes.size();
    ASSERT_TRUE(saved.WriteBinary(bytes.data(), size));
    CMemDataObject loaded(&m_context);
    ASSERT_TRUE(loaded.ReadBinary(bytes.data(), size));
    // After writing and reading, size must still equal the length that GetBinarySize gave.
    ASSERT_EQ(size, bytes.size());

    ASSERT_TRUE(DeSerializeObjectsByPriority(loaded, m_target.Objects(), GetDefaultPersistencyPolicy()));
    ExpectTargetEqualsSource();
}

// Saved as a preset, the state leaves "locked" out: a preset neither records
// nor changes which parameters are locked, and a locked parameter keeps its
// value when a preset is loaded.
TEST_F(PresetRoundTrip, PresetContextLeavesLockedParametersAndTheLockAlone)
{
    CNamedAttributes preset;
    preset.SetAttribute("ApplicativeContext", "Preset");
    CMemDataObject saved(&preset);
    ASSERT_TRUE(SerializeObjects(saved, m_source.Objects(), GetDefaultPersistencyPolicy()));

    // Locks every fourth parameter, whereas the source locks the odd ones. A lock copied from the
    // source would therefore show: p0 would lose its lock and p1 would gain one.
    for (int i = 0; i < kParams; ++i)
        m_target.Locked(i).SetValue(i % 4 == 0 ? 1.0 : 0.0);
    ASSERT_TRUE(DeSerializeObjectsByPriority(saved, m_target.Objects(), GetDefaultPersistencyPolicy()));

    for (int i = 0; i < kParams; ++i)
    {
        const bool locked = i % 4 == 0;
        ASSERT_EQ(m_target.Locked(i).GetValue(), locked ? 1.0 : 0.0) << "p" << i;
        // p4 is locked and stays at 50, while p1 takes the source's value of about 0.47.
        ASSERT_EQ(m_target.Param(i).GetValue(), locked ? 50.0 : m_source.Param(i).GetValue()) << "p" << i;
    }
}

// Saved for an undo snapshot, parameters whose context leaves undo out are
// skipped, and restoring such a snapshot leaves them as they are.
TEST_F(PresetRoundTrip, UndoSnapshotSkipsParametersOutsideItsContext)
{
    // Even parameters exclude Undo and odd ones list it, so exactly half belong in the snapshot.
    for (int i = 0; i < kParams; ++i)
        m_source.Context(i).SetValue(i % 2 == 0 ? "-Undo" : "Preset;Init;Undo");
    CNamedAttributes undo;
    undo.SetAttribute("ApplicativeContext", "Undo");
    CMemDataObject saved(&undo);
    ASSERT_TRUE(SerializeObjects(saved, m_source.Objects(), GetDefaultPersistencyPolicy()));
    for (int i = 0; i < kParams; ++i)
        ASSERT_EQ(saved.HasValue(("p" + std::to_string(i)).c_str()), i % 2 != 0) << "p" << i;

    // The target's lists still read "Preset;Init", without Undo, when the restore starts, yet the
    // odd parameters must take their saved values.
    ASSERT_TRUE(DeSerializeObjectsByPriority(saved, m_target.Objects(), GetDefaultPersistencyPolicy()));
    for (int i = 0; i < kParams; ++i)
        ASSERT_EQ(m_target.Param(i).GetValue(), i % 2 == 0 ? 50.0 : m_source.Param(i).GetValue()) << "p" << i;
}

} // namespace OrvexTest::PresetRoundTrip
