/*
 * Checks the dynamic objects that CDynamicObjectBuilder puts around model objects: which GUIDs
 * they answer, who deletes the model, and how values travel through the interfaces handed out.
 * Table-driven tests take a case, let its functor build the model and its dynamic object, then
 * probe by GUID or count deletions. Fixture tests fetch writers, readers, loaders and savers by
 * GUID, cast the void pointer back to that interface and compare the model before and after. The
 * stubs report into counters owned by the test, so those must outlive the built objects.
 */
#include "Orvex/DataModel/CDynamicObjectBuilder.h"

#include "InfoTestHelpers.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/IFileLoader.h"
#include "Orvex/DataModel/IFileSaver.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueSaver.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/IValueSerializable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace OrvexTest::BuilderTest
{

// A property value of one stored number.
class CNumberProperty : public virtual Orvex::DataModel::Objects::IDynamicPropertyValue
{
public:
    explicit CNumberProperty(double number = 0.0) : number(number) {}

    static const char* GetStaticTypeName() { return "CNumberProperty"; }
    static const char* GetStaticTypeGUID() { return "{3B5E7A10-94C2-4D8F-A6B1-2E0C9D7F4A55}"; }

    // Answers its own class GUID alone; a null key or another GUID gives null. The void pointer
    // holds a CNumberProperty address, so callers must cast it back to CNumberProperty and not to
    // the interface.
    const void* GetObject(const char* key) const override
    {
        return key != nullptr && std::strcmp(key, GetStaticTypeGUID()) == 0 ? this : nullptr;
    }
    void* GetObject(const char* key) override
    {
        return key != nullptr && std::strcmp(key, GetStaticTypeGUID()) == 0 ? this : nullptr;
    }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        // The key "number" must match the one in DeSerializeFrom, or a written value could not be
        // found again.
        return stream.WriteDouble("number", number);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        return stream.ReadDouble("number", number);
    }
    // Returns a new, independent object that the caller has to delete.
    IDynamicPropertyValue* Clone() const override { return new CNumberProperty(number); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        // The interface is a virtual base, from which static_cast cannot go down to this class, so
        // the GUID lookup supplies the derived pointer. A value of another class answers null here
        // and counts as unequal; equal classes compare the doubles exactly, with no tolerance.
        const auto* same = static_cast<const CNumberProperty*>(other.GetObject(GetStaticTypeGUID()));
        return same != nullptr && same->number == number;
    }

    double number;
};

} // namespace OrvexTest::BuilderTest

// An explicit instantiation emits the factory's members, static data included, even though no code
// here names them. It has to stand in a namespace that encloses the template, which is why the
// test namespace is closed before it and the class name is spelled out in full.
template struct Orvex::Runtime::TStaticFactory<OrvexTest::BuilderTest::CNumberProperty,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;

namespace
{

namespace GUIDs = Orvex::Runtime::GUIDs;
namespace Objects = Orvex::DataModel::Objects;
using Orvex::DataModel::CDynamicObjectBuilder;
using Orvex::DataModel::CObjectsGroup;
using Orvex::DataModel::ICaptureCustomProperty;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureCustomProperty;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::Runtime::IDynamicObject;
using Orvex::Serialization::IValueDeSerialize;
using Orvex::Serialization::IValueSerializable;
using Orvex::Serialization::IValueSerialize;
using OrvexTest::BuilderTest::CNumberProperty;

// Every GUID text the system knows.
const char* const kAllGUIDs[] = {
    GUIDs::Interface::IFunction,
    GUIDs::Interface::IBinaryFunction,
    GUIDs::Interface::IConstant,
    GUIDs::Interface::IDynamicPropertyValue,
    GUIDs::Interface::IDynamicPropertyValueLoader,
    GUIDs::Interface::IAudioPluginPropertyValue,
    GUIDs::Interface::IValueSerialize,
    GUIDs::Interface::IValueSerializable,
    GUIDs::Interface::IValueDeSerialize,
    GUIDs::Interface::IFileLoader,
    GUIDs::Interface::IFileSaver,
    GUIDs::Interface::IValueChangedEventProvider,
    GUIDs::Interface::IConstCapture,
    GUIDs::Interface::ICapture,
    GUIDs::Interface::IDelayedPropertyValue,
    GUIDs::Interface::IDynamicPropertyValueSaver,
    GUIDs::Class::CConstantFunction,
    GUIDs::Class::CConstantBinaryFunction,
    GUIDs::Class::CEmptyDynamicPropertyValue,
    GUIDs::Class::CSubSkinPersistentData,
    GUIDs::Class::CDataBuffer,
    GUIDs::Class::Char,
    GUIDs::Class::Float,
    GUIDs::Class::Double,
    GUIDs::Class::CBinaryFunctionsIf,
    GUIDs::Class::CConstantsIf,
    GUIDs::Class::CFunctionsIf,
    GUIDs::Class::CPCADataPropertyValue,
    GUIDs::Class::CParamsMappingTable,
    GUIDs::Class::CMIDIRoutingTable,
    GUIDs::Class::CVSTPluginPropertyLoader,
    GUIDs::Class::CVSTPluginPropertyValue,
    GUIDs::Class::CVST3PluginPropertyLoader,
    GUIDs::Class::CVST3PluginPropertyValue,
    GUIDs::Class::CConstant,
    GUIDs::Class::CSweptValues,
    GUIDs::Class::CSweptCurvesFunction,
    GUIDs::Class::CConstantsCombination,
    GUIDs::Class::CConstantComposition,
    GUIDs::Class::CFunctionsCombination,
    GUIDs::Class::CFunctionsComposition,
    GUIDs::Class::CFunctionProxy,
    GUIDs::Class::CBinaryFunctionsCombination,
    GUIDs::Class::CBinaryFunctionComposition,
    GUIDs::Class::CBinaryFunctionProxy,
    GUIDs::Class::CBiquadGain,
    GUIDs::Class::CBiquadPhaseShift,
    GUIDs::Class::CFilterCascadeGainResponse,
    GUIDs::Class::CMonoQuadGain,
    GUIDs::Class::CMonoQuadPhaseShift,
    GUIDs::Class::GenericPropertyValueWrapperBinaryFunction,
    GUIDs::Class::GenericPropertyValueWrapperFunction,
    GUIDs::Class::CDSPStatePropertyValue,
    GUIDs::Function::Abs,
    GUIDs::Function::Ceil,
    GUIDs::Function::Cos,
    GUIDs::Function::Cosh,
    GUIDs::Function::Exp,
    GUIDs::Function::Floor,
    GUIDs::Function::FromdB,
    GUIDs::Function::Identity,
    GUIDs::Function::Log,
    GUIDs::Function::Negate,
    GUIDs::Function::NormExp1,
    GUIDs::Function::NormExp2,
    GUIDs::Function::NormExp3,
    GUIDs::Function::NormExp,
    GUIDs::Function::NormLog1,
    GUIDs::Function::NormLog2,
    GUIDs::Function::NormLog3,
    GUIDs::Function::NormLog,
    GUIDs::Function::NormSymSquare,
    GUIDs::Function::NormSymSquareRoot,
    GUIDs::Function::Not,
    GUIDs::Function::Round,
    GUIDs::Function::SignedSquare,
    GUIDs::Function::SignedSquareRoot,
    GUIDs::Function::Sin,
    GUIDs::Function::Sinh,
    GUIDs::Function::Square,
    GUIDs::Function::SquareRoot,
    GUIDs::Function::Tan,
    GUIDs::Function::Tanh,
    GUIDs::Function::TodB,
    GUIDs::BinaryFunction::And,
    GUIDs::BinaryFunction::Average,
    GUIDs::BinaryFunction::BitValue,
    GUIDs::BinaryFunction::Difference,
    GUIDs::BinaryFunction::Distance,
    GUIDs::BinaryFunction::Division,
    GUIDs::BinaryFunction::Equality,
    GUIDs::BinaryFunction::GreaterThan,
    GUIDs::BinaryFunction::GreaterThanEqual,
    GUIDs::BinaryFunction::LowerThan,
    GUIDs::BinaryFunction::LowerThanEqual,
    GUIDs::BinaryFunction::Max,
    GUIDs::BinaryFunction::Min,
    GUIDs::BinaryFunction::Module,
    GUIDs::BinaryFunction::Modulo,
    GUIDs::BinaryFunction::NotEqual,
    GUIDs::BinaryFunction::Or,
    GUIDs::BinaryFunction::Power,
    GUIDs::BinaryFunction::Product,
    GUIDs::BinaryFunction::Sum,
    GUIDs::BinaryFunction::X,
    GUIDs::BinaryFunction::Y,
    GUIDs::FunctionsOperation::Sum,
    GUIDs::FunctionsOperation::Product,
    GUIDs::FunctionsOperation::Difference,
    GUIDs::FunctionsOperation::Division,
    GUIDs::TypeGUID::ICaptureParam,
    GUIDs::TypeGUID::ICaptureCurve,
    GUIDs::TypeGUID::ICaptureSurface,
    GUIDs::TypeGUID::ICaptureString,
    GUIDs::TypeGUID::ICaptureCustomProperty,
    GUIDs::TypeGUID::IConstCaptureParam,
    GUIDs::TypeGUID::IConstCaptureCurve,
    GUIDs::TypeGUID::IConstCaptureSurface,
    GUIDs::TypeGUID::IConstCaptureString,
    GUIDs::TypeGUID::IConstCaptureCustomProperty,
    GUIDs::TypeGUID::IConstParamInfo,
    GUIDs::TypeGUID::IConstObjectInfo,
    GUIDs::TypeGUID::IConstAction,
    GUIDs::TypeGUID::IEventProvider,
    GUIDs::TypeGUID::IConstCollection,
    GUIDs::TypeGUID::ICollection,
    GUIDs::TypeGUID::IConstObjectsGroup,
    GUIDs::TypeGUID::IObjectsGroup,
    GUIDs::TypeGUID::IDynamicObject,
    GUIDs::TypeGUID::ISkinModel,
};

// A collection with nothing in it, counting its deletions.
class CFakeCollection : public virtual Orvex::DataModel::ICollection
{
public:
    // The counter is optional because Build default-constructs its model, while the ownership
    // cases pass a counter.
    explicit CFakeCollection(int* deletions = nullptr) : m_deletions(deletions) {}
    ~CFakeCollection() override
    {
        if (m_deletions != nullptr)
            ++*m_deletions;
    }

    std::int32_t GetCount() const override { return m_count; }
    // Stores the number and raises no event. GetItem keeps returning null whatever count is set,
    // so the count says nothing about available items.
    void SetCount(std::int32_t count) override { m_count = count; }
    void Disconnect() override {}
    Orvex::Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_countChanging; }
    Orvex::Core::IEventProvider& GetItemsChangedEvent() const override { return m_itemsChanged; }
    Orvex::DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool Precompile() override { return true; }

private:
    int* m_deletions;
    std::int32_t m_count = 0;
    // The getters are const but hand out non-const references, hence mutable.
    mutable Orvex::Core::TArgEventProvider<int> m_countChanging;
    mutable Orvex::Core::CEventProvider m_itemsChanged;
};

// Counts the deletions of a model object of class TBase.
template <typename TBase>
class TCounted : public TBase
{
public:
    // The pointer is used without a null check, unlike in CFakeCollection, so a counter must be
    // passed and must live until the model is deleted.
    explicit TCounted(int* deletions) : m_deletions(deletions) {}
    // The override compiles only if the destructor of TBase is virtual. That is what makes a
    // delete through a base pointer reach this counter.
    ~TCounted() override { ++*m_deletions; }

private:
    int* m_deletions;
};

// Metadata that hands out file loaders and savers by item name.
class CFileMetadata : public Orvex::Runtime::IClonableNamedObjectsFactory
{
public:
    using Creator = std::function<void*(const char* interfaceGUID)>;

    // The functor must return a pointer already converted to the interface whose GUID it receives,
    // since the result leaves CreateObject as a plain void pointer.
    explicit CFileMetadata(Creator creator) : m_creator(std::move(creator)) {}

    void* CreateObject(const char* name, const char* interfaceGUID, Orvex::System::IThreadInvoker*) override
    {
        // Only the first four characters count: "ANY_" and "ANY_x" pass, "ANY" fails on its
        // terminator. The null tests come first because strncmp here and strcmp in the functor
        // need real strings.
        if (name == nullptr || interfaceGUID == nullptr || std::strncmp(name, "ANY_", 4) != 0)
            return nullptr;
        return m_creator(interfaceGUID);
    }
    bool DestroyObject(void*, const char*) override { return false; }
    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }
    // The clone copies the functor along with whatever it captured. A functor that captured a
    // pointer, as in CustomPropertyObjectTest, makes the clone refer to the same fixture, so a
    // clone must not be used after that fixture is gone.
    IClonableNamedObjectsFactory* Clone() const override { return new CFileMetadata(m_creator); }

private:
    Creator m_creator;
};

// Ignores the path and makes a new 42.0 on each call. The tests use 3.0 and 0.0 elsewhere, so
// finding 42.0 in a property shows that the value came from here.
class CNumberLoader : public Objects::IDynamicPropertyValueLoader
{
public:
    Objects::IDynamicPropertyValue* Load(const char*) override { return new CNumberProperty(42.0); }
};

// Passes the number it is asked to save to the test through a pointer and ignores the path. A
// value of another class is refused with false and leaves the target as it was.
class CNumberSaver : public Objects::IDynamicPropertyValueSaver
{
public:
    explicit CNumberSaver(double* saved) : m_saved(saved) {}
    bool Save(const Objects::IDynamicPropertyValue& value, const char*) override
    {
        const auto* number = static_cast<const CNumberProperty*>(value.GetObject(CNumberProperty::GetStaticTypeGUID()));
        if (number == nullptr)
            return false;
        *m_saved = number->number;
        return true;
    }

private:
    double* m_saved;
};

// Initialisers that count what happens to them.
struct CInitCounters
{
    // This count only grows, while alive also falls when an initialiser is deleted. Two created
    // and none alive therefore means both were made and both were deleted.
    int created = 0;
    int alive = 0;
    int connected = 0;
    int executed = 0;
    // When set: the deletions of the property the initialisers serve, and
    // how many initialisers outlived it.
    const int* propertyDeletions = nullptr;
    // Stays 0 unless propertyDeletions is set, because the destructor of CCountingInit has nothing
    // to compare with otherwise.
    int outlivedProperty = 0;
};

// Records its life and its calls in counters held by reference, so the counters must outlive it.
// Execute leaves the property value untouched, which lets tests compare the value as if no
// initialiser had run.
class CCountingInit : public Objects::ICustomPropertyInit
{
public:
    explicit CCountingInit(CInitCounters& counters) : m_counters(counters) { ++m_counters.alive; }
    ~CCountingInit() override
    {
        --m_counters.alive;
        // Reads the deletion count at the moment this initialiser dies. If the property went first
        // the count is already 1 and the initialiser is noted as having outlived it; in the right
        // order the count is still 0.
        if (m_counters.propertyDeletions != nullptr && *m_counters.propertyDeletions > 0)
            ++m_counters.outlivedProperty;
    }
    void Connect(const Objects::IConstCustomPropertyInfo&) override { ++m_counters.connected; }
    void Execute(Objects::IDynamicPropertyValue*) override { ++m_counters.executed; }

private:
    CInitCounters& m_counters;
};

// Keeps no pointer to what it creates, so whoever calls Create has to delete the result.
// Initialisers that are never deleted show up as a nonzero alive count.
class CCountingInitFactory : public Objects::ICustomPropertyInitFactory
{
public:
    explicit CCountingInitFactory(CInitCounters& counters) : m_counters(counters) {}
    Objects::ICustomPropertyInit* Create() override
    {
        ++m_counters.created;
        return new CCountingInit(m_counters);
    }

private:
    CInitCounters& m_counters;
};

// A dynamic object with the model object it was built over (destroyed after
// the dynamic object).
struct CBuilt
{
    // Members are destroyed in reverse order of declaration, so this one has to stay above object.
    // The void type lets one struct hold models of different classes; the shared pointer still
    // remembers how to delete the real class.
    std::shared_ptr<void> model;
    std::unique_ptr<IDynamicObject> object;
};

// Makes a default model and lets the callback wrap it. T must be given explicitly because it
// cannot be deduced from a lambda through std::function. The callback has to pass false for
// ownership: the shared pointer already deletes the model, and a second owner would delete it
// again.
template <typename T>
CBuilt Build(const std::function<IDynamicObject*(T*)>& create)
{
    auto model = std::make_shared<T>();
    CBuilt built;
    built.object.reset(create(model.get()));
    built.model = model;
    return built;
}

// The members that value-holding kinds answer in both forms. A writable kind adds kWritableForm
// and its own type GUIDs to these; collections and actions use neither list.
const std::vector<std::string> kConstForm = {GUIDs::Interface::IValueChangedEventProvider,
                                             GUIDs::Interface::IConstCapture, GUIDs::TypeGUID::IConstObjectInfo,
                                             GUIDs::Interface::IValueSerialize};
const std::vector<std::string> kWritableForm = {GUIDs::Interface::ICapture, GUIDs::Interface::IValueSerializable,
                                                GUIDs::Interface::IValueDeSerialize};

// Joins the lists into one set. The strings are compared by text and not by address, and a GUID
// named in two lists counts once.
std::set<std::string> Members(std::initializer_list<std::vector<std::string>> parts)
{
    std::set<std::string> all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

struct KindCase
{
    // Becomes part of the test name, so it must be unique in the table and made of letters, digits
    // or underscores.
    const char* name;
    std::function<CBuilt(const CDynamicObjectBuilder&)> build;
    // The complete set of expected GUIDs. Leaving one out makes the test fail as surely as adding
    // a wrong one.
    std::set<std::string> members;
};

// One row for the writable and one for the read-only form of each kind, except the action, which
// has a single form. The read-only rows list only the const type GUID and drop ICapture and the
// reading interfaces. A new kind needs a row here and its GUIDs in kAllGUIDs.
const std::vector<KindCase>& KindCases()
{
    using namespace Orvex::DataModel;
    static const std::vector<KindCase> cases = {
        {"Param",
         [](const CDynamicObjectBuilder& b) {
             // The model is lent (false) because CBuilt owns it. The generic lambda receives the
             // concrete model pointer and lets the builder call convert it to the parameter type.
             return Build<Objects::CCaptureParam>([&b](auto* o) { return b.CreateParamObject(o, false, 0); });
         },
         Members({kConstForm, kWritableForm, {GUIDs::TypeGUID::IConstCaptureParam, GUIDs::TypeGUID::ICaptureParam}})},
        {"ConstParam",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureParam>([&b](auto* o) { return b.CreateConstParamObject(o, false, 0); });
         },
         Members({kConstForm, {GUIDs::TypeGUID::IConstCaptureParam}})},
        {"String",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureString>([&b](auto* o) { return b.CreateStringObject(o, false, 0); });
         },
         Members({kConstForm, kWritableForm, {GUIDs::TypeGUID::IConstCaptureString, GUIDs::TypeGUID::ICaptureString}})},
        {"ConstString",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureString>([&b](auto* o) { return b.CreateConstStringObject(o, false, 0); });
         },
         Members({kConstForm, {GUIDs::TypeGUID::IConstCaptureString}})},
        {"Curve",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureCurve>([&b](auto* o) { return b.CreateCurveObject(o, false, 0); });
         },
         Members({kConstForm, kWritableForm, {GUIDs::TypeGUID::IConstCaptureCurve, GUIDs::TypeGUID::ICaptureCurve}})},
        {"ConstCurve",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureCurve>([&b](auto* o) { return b.CreateConstCurveObject(o, false, 0); });
         },
         Members({kConstForm, {GUIDs::TypeGUID::IConstCaptureCurve}})},
        {"Surface",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureSurface>([&b](auto* o) { return b.CreateSurfaceObject(o, false, 0); });
         },
         Members(
             {kConstForm, kWritableForm, {GUIDs::TypeGUID::IConstCaptureSurface, GUIDs::TypeGUID::ICaptureSurface}})},
        {"ConstSurface",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CCaptureSurface>([&b](auto* o) { return b.CreateConstSurfaceObject(o, false, 0); });
         },
         Members({kConstForm, {GUIDs::TypeGUID::IConstCaptureSurface}})},
        {"CustomProperty",
         [](const CDynamicObjectBuilder& b) {
             // File access is split between the two forms: the writable one answers IFileLoader
             // and no IFileSaver, since loading changes the property.
             return Build<Objects::CCaptureCustomProperty>(
                 [&b](auto* o) { return b.CreateCustomPropertyObject(o, false, 0); });
         },
         Members({kConstForm,
                  kWritableForm,
                  {GUIDs::TypeGUID::IConstCaptureCustomProperty, GUIDs::TypeGUID::ICaptureCustomProperty,
                   GUIDs::Interface::IFileLoader}})},
        {"ConstCustomProperty",
         [](const CDynamicObjectBuilder& b) {
             // The counterpart of the row above: saving only reads the property, so the read-only
             // form answers IFileSaver and no IFileLoader.
             return Build<Objects::CCaptureCustomProperty>(
                 [&b](auto* o) { return b.CreateConstCustomPropertyObject(o, false, 0); });
         },
         Members({kConstForm, {GUIDs::TypeGUID::IConstCaptureCustomProperty, GUIDs::Interface::IFileSaver}})},
        {"ObjectsGroup",
         [](const CDynamicObjectBuilder& b) {
             return Build<CObjectsGroup>([&b](auto* o) { return b.CreateObjectsGroupObject(o, false, 0); });
         },
         Members({kConstForm, kWritableForm, {GUIDs::TypeGUID::IConstObjectsGroup, GUIDs::TypeGUID::IObjectsGroup}})},
        {"ConstObjectsGroup",
         [](const CDynamicObjectBuilder& b) {
             return Build<CObjectsGroup>([&b](auto* o) { return b.CreateConstObjectsGroupObject(o, false, 0); });
         },
         Members({kConstForm, {GUIDs::TypeGUID::IConstObjectsGroup}})},
        {"Collection",
         [](const CDynamicObjectBuilder& b) {
             // Collections have no value, capture or serialization members, so the type GUIDs are
             // the whole set. The model is the fake, built without a deletion counter.
             return Build<CFakeCollection>([&b](auto* o) { return b.CreateCollectionObject(o, false, 0); });
         },
         Members({{GUIDs::TypeGUID::IConstCollection, GUIDs::TypeGUID::ICollection}})},
        {"ConstCollection",
         [](const CDynamicObjectBuilder& b) {
             return Build<CFakeCollection>([&b](auto* o) { return b.CreateConstCollectionObject(o, false, 0); });
         },
         Members({{GUIDs::TypeGUID::IConstCollection}})},
        {"Action",
         [](const CDynamicObjectBuilder& b) {
             return Build<Objects::CAction>([&b](auto* o) { return b.CreateActionObject(o, false, 0); });
         },
         Members({{GUIDs::TypeGUID::IConstAction}})},
    };
    return cases;
}

class DynamicObjectKindsTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(DynamicObjectKindsTest, AnswersExactlyItsMembers)
{
    const KindCase& c = GetParam();
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    const CBuilt built = c.build(builder);
    ASSERT_NE(built.object, nullptr);
    // The const reference selects the const overload of GetObject, so this test covers that lookup
    // path.
    const IDynamicObject& object = *built.object;

    std::set<std::string> known(std::begin(kAllGUIDs), std::end(kAllGUIDs));
    // The loop below asks only for GUIDs in kAllGUIDs. An expected member missing from that list
    // would never be asked for and the test would pass without checking it, so such a gap stops
    // the test here.
    for (const std::string& member : c.members)
        ASSERT_EQ(known.count(member), 1u) << member;
    // Comparing two booleans catches both directions: a listed member that is not answered (false
    // against true) and an answered GUID that is not listed (true against false).
    for (const char* guid : kAllGUIDs)
        EXPECT_EQ(object.GetObject(guid) != nullptr, c.members.count(guid) == 1) << guid;
}

// The generator replaces the numeric index with the row name, so a failure names its kind, for
// example ConstCurve.
INSTANTIATE_TEST_SUITE_P(Kinds, DynamicObjectKindsTest, ::testing::ValuesIn(KindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST(DynamicObjectBuilder, WritableParamMembersAreViewsOfTheParam)
{
    Objects::CCaptureParam param;
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    std::unique_ptr<IDynamicObject> object(builder.CreateParamObject(&param, false, 0));
    ASSERT_NE(object, nullptr);

    // The casts matter. A class with several bases can hold them at different addresses, and
    // callers cast the void pointer straight back to the interface they asked for. Each GUID must
    // therefore yield the address of exactly that base, not just some address inside the param.
    EXPECT_EQ(object->GetObject(GUIDs::TypeGUID::ICaptureParam), static_cast<ICaptureParam*>(&param));
    EXPECT_EQ(object->GetObject(GUIDs::TypeGUID::IConstCaptureParam), static_cast<IConstCaptureParam*>(&param));
    EXPECT_EQ(object->GetObject(GUIDs::Interface::ICapture), static_cast<Orvex::Core::ICapture*>(&param));
    EXPECT_EQ(object->GetObject(GUIDs::Interface::IConstCapture), static_cast<Orvex::Core::IConstCapture*>(&param));
    EXPECT_EQ(object->GetObject(GUIDs::Interface::IValueChangedEventProvider),
              static_cast<Orvex::Core::IValueChangedEventProvider*>(&param));
    // This member is not a base of the param: it is the info object that the param returns from
    // GetInfo.
    EXPECT_EQ(object->GetObject(GUIDs::TypeGUID::IConstObjectInfo),
              static_cast<const Orvex::DataModel::IConstObjectInfo*>(&param.GetInfo()));
    const IDynamicObject& constObject = *object;
    // The const overload has to give the same address as the non-const one, even for the writable
    // interface.
    EXPECT_EQ(constObject.GetObject(GUIDs::TypeGUID::ICaptureParam), static_cast<ICaptureParam*>(&param));
}

TEST(DynamicObjectBuilder, ReaderAnswersBothReaderInterfacesWithOneObject)
{
    Objects::CCaptureParam param;
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    std::unique_ptr<IDynamicObject> object(builder.CreateParamObject(&param, false, 0));

    auto* serializable = static_cast<IValueSerializable*>(object->GetObject(GUIDs::Interface::IValueSerializable));
    auto* reader = static_cast<IValueDeSerialize*>(object->GetObject(GUIDs::Interface::IValueDeSerialize));
    auto* writer = static_cast<IValueSerialize*>(object->GetObject(GUIDs::Interface::IValueSerialize));
    ASSERT_NE(serializable, nullptr);
    // Both pointers are brought to the same interface type before comparing, because the raw
    // addresses of two bases of one object may differ.
    EXPECT_EQ(static_cast<IValueDeSerialize*>(serializable), reader);
    // The reader object has a serialize side of its own, yet the GUID for IValueSerialize leads to
    // a different object. Code that looks up the writer must not expect the two pointers to match.
    EXPECT_NE(static_cast<IValueSerialize*>(serializable), writer);
}

TEST(DynamicObjectBuilder, ParamValueRoundTripsThroughItsMembers)
{
    Objects::CCaptureParam param;
    // The values are all different so that each outcome can be told apart: 6.5 is stored, 2.0
    // overwrites it, and 1.0 is the default.
    param.GetEditableInfo().SetMax(10.0);
    param.GetEditableInfo().SetDefault(1.0);
    param.SetValue(6.5);
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    std::unique_ptr<IDynamicObject> object(builder.CreateParamObject(&param, false, 0));
    auto* writer = static_cast<IValueSerialize*>(object->GetObject(GUIDs::Interface::IValueSerialize));
    auto* reader = static_cast<IValueDeSerialize*>(object->GetObject(GUIDs::Interface::IValueDeSerialize));

    Orvex::Serialization::CMemDataObject stream;
    Orvex::Serialization::CWriteDataStreamAttribute out(stream, "gain");
    ASSERT_TRUE(writer->Serialize(out));
    // Moves the param away from the stored value; otherwise a reader that did nothing would pass
    // too.
    param.SetValue(2.0);
    EXPECT_TRUE(reader->DeSerialize(Orvex::Serialization::CReadDataStreamAttribute(stream, "gain")));
    EXPECT_EQ(param.GetValue(), 6.5);
    // A failed read is not a no-op: it returns false and puts the param back to its default, so
    // 6.5 becomes 1.0. Callers that want to keep the old value on failure have to save it
    // themselves.
    EXPECT_FALSE(reader->DeSerialize(Orvex::Serialization::CReadDataStreamAttribute(stream, "missing")));
    EXPECT_EQ(param.GetValue(), 1.0);
}

TEST(DynamicObjectBuilder, NullObjectGivesNoDynamicObject)
{
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    // Ownership is claimed with true, yet a null model gives a null result and not an empty
    // dynamic object. Callers must check the pointer before using it.
    EXPECT_EQ(builder.CreateParamObject(nullptr, true, 0), nullptr);
    EXPECT_EQ(builder.CreateConstStringObject(nullptr, true, 0), nullptr);
    EXPECT_EQ(builder.BuildCustomPropertyObject(nullptr, true, 0), nullptr);
    EXPECT_EQ(builder.CreateObjectsGroupObject(nullptr, true, 0), nullptr);
    EXPECT_EQ(builder.CreateCollectionObject(nullptr, true, 0), nullptr);
    EXPECT_EQ(builder.CreateActionObject(nullptr, true, 0), nullptr);
}

// Ownership: the dynamic object deletes the model object only when handed
// over, and then once; a borrowed object stays alive for its owner to delete.
struct OwnershipCase
{
    const char* name;
    // Makes a new counted model, wraps it with the requested ownership and stores in deleteModel a
    // way to delete the model later. The model is a plain new object because either the dynamic
    // object or the test has to be its only owner.
    std::function<IDynamicObject*(const CDynamicObjectBuilder&, bool owned, int* deletions,
                                  std::function<void()>* deleteModel)>
        build;
};

// Captures the typed pointer so that the test can delete a model whose class it does not know. The
// functor owns nothing: it may run once at most, and never after the model was handed over to the
// dynamic object.
template <typename T>
std::function<void()> DeleterOf(T* object)
{
    return [object] { delete object; };
}

// Rows cover writable and read-only forms, and models with different bases. Each stores its
// deleter whether or not ownership is passed on; only the borrowed test calls it. A new row must
// follow that pattern, or the borrowed test would call an empty function.
const std::vector<OwnershipCase>& OwnershipCases()
{
    using namespace Orvex::DataModel;
    static const std::vector<OwnershipCase> cases = {
        {"Param",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<Objects::CCaptureParam>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateParamObject(model, owned, 0);
         }},
        {"ConstString",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<Objects::CCaptureString>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateConstStringObject(model, owned, 0);
         }},
        {"Surface",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<Objects::CCaptureSurface>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateSurfaceObject(model, owned, 0);
         }},
        {"CustomProperty",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<Objects::CCaptureCustomProperty>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateCustomPropertyObject(model, owned, 0);
         }},
        {"ConstCustomProperty",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<Objects::CCaptureCustomProperty>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateConstCustomPropertyObject(model, owned, 0);
         }},
        {"ObjectsGroup",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<CObjectsGroup>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateObjectsGroupObject(model, owned, 0);
         }},
        {"Collection",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             // The fake counts its own deletions, so it needs no TCounted wrapper.
             auto* model = new CFakeCollection(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateCollectionObject(model, owned, 0);
         }},
        {"ConstCollection",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new CFakeCollection(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateConstCollectionObject(model, owned, 0);
         }},
        {"Action",
         [](const CDynamicObjectBuilder& b, bool owned, int* deletions, std::function<void()>* deleteModel) {
             auto* model = new TCounted<Objects::CAction>(deletions);
             *deleteModel = DeleterOf(model);
             return b.CreateActionObject(model, owned, 0);
         }},
    };
    return cases;
}

class DynamicObjectOwnershipTest : public ::testing::TestWithParam<OwnershipCase>
{
};

TEST_P(DynamicObjectOwnershipTest, DeletesTheObjectOnceWhenOwned)
{
    CInitCounters counters;
    CCountingInitFactory initFactory(counters);
    // Every row gets the init factory. Kinds that ask for no initialiser leave the counters at 0,
    // so the same checks hold for them as well.
    const CDynamicObjectBuilder builder(nullptr, &initFactory, nullptr);
    int deletions = 0;
    // Must be set before the object is destroyed, since the initialisers read it in their
    // destructors.
    counters.propertyDeletions = &deletions;
    std::function<void()> deleteModel;
    std::unique_ptr<IDynamicObject> object(GetParam().build(builder, true, &deletions, &deleteModel));
    ASSERT_NE(object, nullptr);
    // Destroyed here and not at the end of the scope, so that the counts can be checked
    // afterwards. A deletion count still at 0 would mean the handed-over model leaked.
    object.reset();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(counters.alive, 0);
    // The loader and reader (which own the initialisers) go before the object
    // they point at.
    EXPECT_EQ(counters.outlivedProperty, 0);
}

TEST_P(DynamicObjectOwnershipTest, LeavesABorrowedObjectAlive)
{
    CInitCounters counters;
    CCountingInitFactory initFactory(counters);
    const CDynamicObjectBuilder builder(nullptr, &initFactory, nullptr);
    int deletions = 0;
    std::function<void()> deleteModel;
    std::unique_ptr<IDynamicObject> object(GetParam().build(builder, false, &deletions, &deleteModel));
    ASSERT_NE(object, nullptr);
    object.reset();
    EXPECT_EQ(deletions, 0);
    // Initialisers belong to the dynamic object even when the model is only borrowed, so they must
    // be gone while the model is still alive.
    EXPECT_EQ(counters.alive, 0);
    // The test is the owner here and has to delete the model itself. The count rising from 0 to 1
    // also shows that the model had survived until now.
    deleteModel();
    EXPECT_EQ(deletions, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DynamicObjectOwnershipTest, ::testing::ValuesIn(OwnershipCases()),
                         [](const ::testing::TestParamInfo<OwnershipCase>& info) { return info.param.name; });

TEST(DynamicObjectBuilder, BuildLeavesRoomForTheCallersMembers)
{
    Objects::CCaptureCurve curve;
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    // Unlike the Create results, which are held through IDynamicObject, this one is held as the
    // concrete CDynamicObject, because registering further members needs its AddInterface.
    std::unique_ptr<Orvex::Runtime::CDynamicObject> object(builder.BuildCurveObject(&curve, false, 3));
    ASSERT_NE(object, nullptr);
    int extra = 0;
    // A key need not be a GUID: any text works as a name, and the lookup returns the registered
    // address unchanged.
    EXPECT_TRUE(object->AddInterface<int>(&extra, 0, "extra"));
    EXPECT_EQ(object->GetObject("extra"), &extra);
    // A GUID the builder registered cannot be taken over.
    EXPECT_FALSE(object->AddInterface<int>(&extra, 0, GUIDs::TypeGUID::ICaptureCurve));
    // The refusal alone would not prove that the entry was left alone, so the lookup must also
    // still give something other than extra.
    EXPECT_NE(object->GetObject(GUIDs::TypeGUID::ICaptureCurve), static_cast<void*>(&extra));
}

// Custom properties: initialisers, reader, file loader and saver.
class CustomPropertyObjectTest : public ::testing::Test
{
protected:
    // Each test starts with the number 3.0 in the property and with metadata from which a file
    // loader and saver can be obtained.
    CustomPropertyObjectTest()
    {
        property.GetEditableInfo().SetMetadata(&metadata);
        property.SetValue(CNumberProperty(3.0));
    }

    // Gives -1.0 when the property holds a value of another class. No test expects that number, so
    // a wrong value class fails the comparison instead of crashing on a null pointer.
    double Number() const
    {
        const auto* number =
            static_cast<const CNumberProperty*>(property.GetValue().GetObject(CNumberProperty::GetStaticTypeGUID()));
        return number != nullptr ? number->number : -1.0;
    }

    // Writes the property under "p", sets it to 0 and reads it back.
    bool RoundTrip(IDynamicObject& object)
    {
        auto* writer = static_cast<IValueSerialize*>(object.GetObject(GUIDs::Interface::IValueSerialize));
        auto* reader = static_cast<IValueDeSerialize*>(object.GetObject(GUIDs::Interface::IValueDeSerialize));
        if (writer == nullptr || reader == nullptr)
            return false;
        Orvex::Serialization::CMemDataObject stream;
        Orvex::Serialization::CWriteDataStreamAttribute out(stream, "p");
        if (!writer->Serialize(out))
            return false;
        // Without this step a reader that left the property alone would seem to succeed. Now the
        // number is 3.0 again only if it came from the stream.
        property.SetValue(CNumberProperty(0.0));
        // The name must be the same "p" that was used for writing, as a value is looked up by it.
        return reader->DeSerialize(Orvex::Serialization::CReadDataStreamAttribute(stream, "p"));
    }

    // Destruction runs from the bottom up, so property goes before metadata, whose address its
    // info was given, and metadata goes before the number that its savers write to. Keep this
    // order. The start value -1.0 means nothing was saved yet.
    double saved = -1.0;
    CFileMetadata metadata{[this](const char* interfaceGUID) -> void* {
        // The new object is cast to the requested interface before it turns into a void pointer,
        // because the receiver casts it back to that same interface. Returning the unconverted
        // pointer would be wrong whenever the two addresses differ.
        if (std::strcmp(interfaceGUID, GUIDs::Interface::IDynamicPropertyValueLoader) == 0)
            return static_cast<Objects::IDynamicPropertyValueLoader*>(new CNumberLoader());
        // The saver gets the address of the fixture's number, which is how a test sees what was
        // saved.
        if (std::strcmp(interfaceGUID, GUIDs::Interface::IDynamicPropertyValueSaver) == 0)
            return static_cast<Objects::IDynamicPropertyValueSaver*>(new CNumberSaver(&saved));
        return nullptr;
    }};
    Objects::CCaptureCustomProperty property;
};

TEST_F(CustomPropertyObjectTest, WithoutInitFactoryLoaderAndReaderStillWork)
{
    // The second argument, where other tests pass the init factory, is null here. Initialisers are
    // optional: reading from a stream and loading from a file must work without them.
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    std::unique_ptr<IDynamicObject> object(builder.CreateCustomPropertyObject(&property, false, 0));

    EXPECT_TRUE(RoundTrip(*object));
    EXPECT_EQ(Number(), 3.0);

    auto* loader = static_cast<Orvex::DataModel::IFileLoader*>(object->GetObject(GUIDs::Interface::IFileLoader));
    ASSERT_NE(loader, nullptr);
    // The stub ignores the path, so the number changing from 3.0 to 42.0 shows that the loader
    // from the metadata was reached and its result was put into the property.
    EXPECT_TRUE(loader->Load("/tmp/preset.num"));
    EXPECT_EQ(Number(), 42.0);
}

TEST_F(CustomPropertyObjectTest, LoaderAndReaderEachGetTheirOwnInitialiser)
{
    CInitCounters counters;
    CCountingInitFactory initFactory(counters);
    const CDynamicObjectBuilder builder(nullptr, &initFactory, nullptr);
    std::unique_ptr<IDynamicObject> object(builder.CreateCustomPropertyObject(&property, false, 0));
    // Checked before any read or load: both initialisers are made while the object is being built,
    // not at first use.
    EXPECT_EQ(counters.created, 2);
    EXPECT_EQ(counters.alive, 2);

    EXPECT_TRUE(RoundTrip(*object));
    EXPECT_EQ(Number(), 3.0);
    // The stream read uses one of the two initialisers, connecting and executing it once. The
    // other one, for the file loader, has not been touched yet.
    EXPECT_EQ(counters.connected, 1);
    EXPECT_EQ(counters.executed, 1);

    auto* loader = static_cast<Orvex::DataModel::IFileLoader*>(object->GetObject(GUIDs::Interface::IFileLoader));
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->Load("/tmp/preset.num"));
    // The counters are shared and only grow, so the load adds one to each: 1 becomes 2.
    EXPECT_EQ(counters.connected, 2);
    EXPECT_EQ(counters.executed, 2);

    object.reset();
    EXPECT_EQ(counters.alive, 0);
}

TEST_F(CustomPropertyObjectTest, ReadOnlyPropertySavesToFileAndAsksForNoInitialiser)
{
    CInitCounters counters;
    CCountingInitFactory initFactory(counters);
    const CDynamicObjectBuilder builder(nullptr, &initFactory, nullptr);
    std::unique_ptr<IDynamicObject> object(builder.CreateConstCustomPropertyObject(&property, false, 0));
    // Nothing in the read-only form replaces the property value, so the factory is never asked
    // even though one was supplied.
    EXPECT_EQ(counters.created, 0);

    auto* saver = static_cast<Orvex::DataModel::IFileSaver*>(object->GetObject(GUIDs::Interface::IFileSaver));
    ASSERT_NE(saver, nullptr);
    EXPECT_TRUE(saver->Save("/tmp/preset.num"));
    // The number goes from -1.0 to 3.0, so the saver received the property's real value and not an
    // empty or default one.
    EXPECT_EQ(saved, 3.0);
}

// Objects groups built over members that the builder built.
class GroupObjectTest : public ::testing::Test
{
protected:
    // Builds two params with maximum 10.0 and default 5.0, wraps each, joins the wrappers in a
    // group and wraps the group as well. The steps depend on each other: the group takes the
    // wrappers, so they must exist before AddObject.
    GroupObjectTest()
    {
        for (Objects::CCaptureParam* param : {&a, &b})
        {
            param->GetEditableInfo().SetMax(10.0);
            param->GetEditableInfo().SetDefault(5.0);
            param->SetValue(5.0);
        }
        aObject.reset(builder.CreateParamObject(&a, false, 0));
        bObject.reset(builder.CreateParamObject(&b, false, 0));
        // The group gets plain pointers while aObject and bObject keep ownership. The wrappers
        // must therefore stay alive for as long as the group is used.
        group.AddObject("a", aObject.get());
        group.AddObject("b", bObject.get());
        groupObject.reset(builder.CreateObjectsGroupObject(&group, false, 0));
    }

    // Dereferences without a null check, relying on the writable group form to answer the GUID, as
    // the ObjectsGroup row above requires. The reference is good only while groupObject lives.
    IValueSerialize& Writer() const
    {
        return *static_cast<IValueSerialize*>(groupObject->GetObject(GUIDs::Interface::IValueSerialize));
    }
    IValueDeSerialize& Reader() const
    {
        return *static_cast<IValueDeSerialize*>(groupObject->GetObject(GUIDs::Interface::IValueDeSerialize));
    }

    // The declaration order is also the lifetime order. On destruction the group's wrapper goes
    // first, then the group, then the member wrappers and last the params, so nothing is destroyed
    // while something built over it still exists.
    const CDynamicObjectBuilder builder{nullptr, nullptr, nullptr};
    Objects::CCaptureParam a;
    Objects::CCaptureParam b;
    std::unique_ptr<IDynamicObject> aObject;
    std::unique_ptr<IDynamicObject> bObject;
    CObjectsGroup group;
    std::unique_ptr<IDynamicObject> groupObject;
};

TEST_F(GroupObjectTest, GroupValueRoundTripsItsMembers)
{
    // Two different values, so that mixing up the members would show.
    a.SetValue(1.0);
    b.SetValue(9.0);
    Orvex::Serialization::CMemDataObject stream;
    Orvex::Serialization::CWriteDataStreamAttribute out(stream, "group");
    ASSERT_TRUE(Writer().Serialize(out));
    // Zero is neither the stored value nor the default of 5.0, so after the read one can tell
    // restored members from untouched or reset ones.
    a.SetValue(0.0);
    b.SetValue(0.0);

    EXPECT_TRUE(Reader().DeSerialize(Orvex::Serialization::CReadDataStreamAttribute(stream, "group")));
    EXPECT_EQ(a.GetValue(), 1.0);
    EXPECT_EQ(b.GetValue(), 9.0);
}

TEST_F(GroupObjectTest, FullStreamWithoutTheGroupResetsEveryMember)
{
    a.SetValue(1.0);
    b.SetValue(9.0);
    Orvex::Serialization::CMemDataObject stream;
    // Nothing was written to the stream, so the read fails. As with a single param, the failure
    // still has an effect: the values 1.0 and 9.0 both go back to the default 5.0.
    EXPECT_FALSE(Reader().DeSerialize(Orvex::Serialization::CReadDataStreamAttribute(stream, "group")));
    EXPECT_EQ(a.GetValue(), 5.0);
    EXPECT_EQ(b.GetValue(), 5.0);
}

TEST_F(GroupObjectTest, GroupObjectReportsMemberChangesAndCaptures)
{
    auto* capture = static_cast<Orvex::Core::ICapture*>(groupObject->GetObject(GUIDs::Interface::ICapture));
    auto* changed = static_cast<Orvex::Core::IValueChangedEventProvider*>(
        groupObject->GetObject(GUIDs::Interface::IValueChangedEventProvider));
    ASSERT_NE(capture, nullptr);
    ASSERT_NE(changed, nullptr);
    // Connected after the fixture has set its values, so those earlier writes are not counted.
    OrvexTest::InfoTest::CEventWatcher watcher(changed->GetValueChangedEvent());

    // Written directly to the param and not through the group. The group's own event must pass the
    // change on, exactly once for one write.
    a.SetValue(2.0);
    EXPECT_EQ(watcher.Count(), 1);
    // A capture begun on the group spreads to both params. They are asked directly, so a group
    // that only tracked its own state would fail.
    capture->BeginCapture();
    EXPECT_TRUE(a.IsCaptured());
    EXPECT_TRUE(b.IsCaptured());
    capture->EndCapture();
    EXPECT_FALSE(capture->IsCaptured());
}

} // namespace
