/*
 * Checks the factory that looks up a named model object, picks an interface by GUID and hands it
 * out as an untyped pointer. A fixture publishes six model objects in a dictionary and puts the
 * factory on top. A list of rows then pairs each GUID with an object to ask and a function that
 * casts the pointer back to the expected type. Whatever the factory creates goes back to it under
 * the same GUID. The remaining tests follow one parameter through its proxy, try requests that
 * must be refused, and count the published names.
 */
#include "Orvex/DataModel/Objects/CMTProxyTable.h"
#include "Orvex/DataModel/Objects/CNamedObjectsMTProxyFactory.h"

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"
#include "Orvex/DataModel/TICaptureObjectProxy.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IValueSerializable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::DataModel;
using Objects::CNamedObjectsMTProxyFactory;
using OrvexTest::CQueueInvoker;
using OrvexTest::DataModelSupport::CAttachInvoker;
namespace GUIDs = Orvex::Runtime::GUIDs;

// One model object of each kind, published as a model publishes them.
class ProxyTableModel : public ::testing::Test
{
protected:
    ProxyTableModel() : m_factory(m_objects, m_attach)
    {
        // The zeros leave the model objects with the fixture, whose members they are; the ones
        // hand the newly built dynamic objects to the dictionary.
        const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
        m_param.GetEditableInfo().SetMax(1.0);
        m_param.SetValue(0.25);
        m_objects.AddObject("param", builder.CreateParamObject(&m_param, false, 0), 1);
        m_objects.AddObject("string", builder.CreateStringObject(&m_string, false, 0), 1);
        m_objects.AddObject("curve", builder.CreateCurveObject(&m_curve, false, 0), 1);
        m_objects.AddObject("surface", builder.CreateSurfaceObject(&m_surface, false, 0), 1);
        m_objects.AddObject("property", builder.CreateCustomPropertyObject(&m_property, false, 0), 1);
        m_objects.AddObject("action", builder.CreateActionObject(&m_action, false, 0), 1);
    }

    // The body runs before the members are destroyed, so the entries go while the model objects,
    // the invokers and the factory all still exist.
    ~ProxyTableModel() override { m_objects.Clear(); }

    Objects::CCaptureParam m_param;
    Objects::CCaptureString m_string{"text"};
    Objects::CCaptureCurve m_curve;
    Objects::CCaptureSurface m_surface;
    Objects::CCaptureCustomProperty m_property;
    Objects::CAction m_action;
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
    CAttachInvoker m_attach;
    CQueueInvoker m_consumer{false};
    // Must stay below m_objects and m_attach: members are built in the order of declaration, and
    // the factory is given both.
    CNamedObjectsMTProxyFactory m_factory;
};

// Each row: its GUID, the object it is asked of, and a check of the
// interface handed out (the sanitizers verify the dynamic type).
struct Row
{
    // The check has to belong to the GUID: a void* may only be cast back to the type it was made
    // from, so a row with the wrong check would misread a correct object.
    const char* guid;
    const char* object;
    bool (*check)(void* handed);
};

// Casting to const void* looks up the complete object through its virtual table, so the pointer is
// really used as a T and not just compared with null.
template <typename T>
bool Plain(void* handed)
{
    return dynamic_cast<const void*>(static_cast<T*>(handed)) != nullptr;
}

// A proxy must offer more than its value interface: the dynamic_cast crosses from T to the update
// interface, and gives null if the complete object lacks it.
template <typename T>
bool ProxySide(void* handed)
{
    return dynamic_cast<IProxyValueUpdate*>(static_cast<T*>(handed)) != nullptr;
}

// Adds four rows for a kind: writable and read-only, each as a plain interface and as a proxy. The
// value and info types are taken from TConst, so the proxy types cannot drift from the interface.
// The GUIDs are template arguments and therefore need static storage.
template <typename TConst, typename TWritable, const char* kConst, const char* kConstProxy, const char* kWritable,
          const char* kWritableProxy>
void AddKind(std::vector<Row>& rows, const char* object)
{
    using T = typename TConst::ValueType;
    using IInfo = typename TConst::InfoType;
    rows.push_back({kWritable, object, &Plain<TWritable>});
    rows.push_back({kWritableProxy, object, &ProxySide<TICaptureObjectProxy<T, IInfo>>});
    rows.push_back({kConst, object, &Plain<TConst>});
    rows.push_back({kConstProxy, object, &ProxySide<TIConstCaptureObjectProxy<T, IInfo>>});
}

std::vector<Row> AllRows()
{
    namespace Type = GUIDs::TypeGUID;
    namespace Proxy = GUIDs::ProxyInterface;
    std::vector<Row> rows;
    AddKind<IConstCaptureParam, ICaptureParam, Type::IConstCaptureParam, Proxy::IConstCaptureParamProxy,
            Type::ICaptureParam, Proxy::ICaptureParamProxy>(rows, "param");
    AddKind<IConstCaptureString, ICaptureString, Type::IConstCaptureString, Proxy::IConstCaptureStringProxy,
            Type::ICaptureString, Proxy::ICaptureStringProxy>(rows, "string");
    AddKind<IConstCaptureCurve, ICaptureCurve, Type::IConstCaptureCurve, Proxy::IConstCaptureCurveProxy,
            Type::ICaptureCurve, Proxy::ICaptureCurveProxy>(rows, "curve");
    AddKind<IConstCaptureSurface, ICaptureSurface, Type::IConstCaptureSurface, Proxy::IConstCaptureSurfaceProxy,
            Type::ICaptureSurface, Proxy::ICaptureSurfaceProxy>(rows, "surface");
    AddKind<IConstCaptureCustomProperty, ICaptureCustomProperty, Type::IConstCaptureCustomProperty,
            Proxy::IConstCaptureCustomPropertyProxy, Type::ICaptureCustomProperty, Proxy::ICaptureCustomPropertyProxy>(
        rows, "property");
    // The action has a read-only interface alone, hence a single row instead of AddKind's four.
    rows.push_back({Type::IConstAction, "action", &Plain<Objects::IConstAction>});
    rows.push_back({GUIDs::Interface::IValueDeSerialize, "param", &Plain<Orvex::Serialization::IValueDeSerialize>});
    rows.push_back({GUIDs::Interface::IValueSerialize, "param", &Plain<Orvex::Serialization::IValueSerialize>});
    rows.push_back({GUIDs::Interface::IValueSerializable, "param", &Plain<Orvex::Serialization::IValueSerializable>});
    rows.push_back({Type::IConstObjectInfo, "param", &Plain<IConstObjectInfo>});
    rows.push_back(
        {GUIDs::Interface::IValueChangedEventProvider, "param", &Plain<Orvex::Core::IValueChangedEventProvider>});
    return rows;
}

TEST_F(ProxyTableModel, EveryRowHandsOutItsInterfaceAndTakesItBack)
{
    const std::vector<Row> rows = AllRows();
    // Five kinds with four rows each, plus six single rows.
    ASSERT_EQ(rows.size(), 26u);
    // Ties the list to the table: a row added to the table without one here fails at this line.
    EXPECT_EQ(Objects::CMTProxyTable::Get().GetSize(), 26u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.guid);
        void* handed = m_factory.CreateObject(row.object, row.guid, &m_consumer);
        ASSERT_NE(handed, nullptr);
        EXPECT_TRUE(row.check(handed));
        // The pointer carries no type, so the GUID it was created with has to come along again.
        EXPECT_TRUE(m_factory.DestroyObject(handed, row.guid));
    }
}

TEST_F(ProxyTableModel, ProxySideOfAParameterReadsAndUpdates)
{
    void* handed = m_factory.CreateObject("param", GUIDs::ProxyInterface::ICaptureParamProxy, &m_consumer);
    // The cast names the type behind the proxy GUID and not ICaptureParam, which has a GUID of its
    // own.
    auto* proxy = static_cast<TICaptureObjectProxy<double, Objects::IConstParamInfo>*>(handed);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetValue(), 0.25);
    proxy->SetValue(0.5);
    // The write arrives with no queue being run in between.
    EXPECT_EQ(m_param.GetValue(), 0.5);
    EXPECT_TRUE(m_factory.DestroyObject(handed, GUIDs::ProxyInterface::ICaptureParamProxy));
    // No connection may stay behind, or the parameter's next change would call into the destroyed
    // proxy.
    EXPECT_EQ(dynamic_cast<Orvex::Core::CEventProvider&>(m_param.GetValueChangedEvent()).GetConnectionCount(), 0u);
}

TEST_F(ProxyTableModel, RefusesWhatItCannotServe)
{
    // GUIDs are matched by their exact letters: the same GUID in lower case finds nothing.
    std::string lowerCase = GUIDs::TypeGUID::ICaptureParam;
    for (char& c : lowerCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(m_factory.CreateObject("param", lowerCase.c_str(), nullptr), nullptr);
    EXPECT_EQ(m_factory.CreateObject("missing", GUIDs::TypeGUID::ICaptureParam, nullptr), nullptr);
    EXPECT_EQ(m_factory.CreateObject("param", nullptr, nullptr), nullptr);
    // Name and GUID are both known here, but the string object does not carry that interface. The
    // action on the next line is the same case, although the parameter does answer to that GUID.
    EXPECT_EQ(m_factory.CreateObject("string", GUIDs::TypeGUID::ICaptureParam, nullptr), nullptr);
    EXPECT_EQ(m_factory.CreateObject("action", GUIDs::TypeGUID::IConstObjectInfo, nullptr), nullptr);
    int untouched = 0;
    // The GUID is not one of the served ones, so the pointer must be left alone; it points to a
    // plain int that could not be destroyed as an object.
    EXPECT_FALSE(m_factory.DestroyObject(&untouched, GUIDs::TypeGUID::ISkinModel));
    EXPECT_FALSE(m_factory.DestroyObject(&untouched, nullptr));
    // With a served GUID, null counts as destroyed and is no failure.
    EXPECT_TRUE(m_factory.DestroyObject(nullptr, GUIDs::TypeGUID::ICaptureParam));
}

TEST_F(ProxyTableModel, NamesAreTheDictionarys)
{
    // The caller owns the iterator, hence the unique_ptr.
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(m_factory.GetNames());
    int count = 0;
    for (names->First(); !names->IsDone(); names->Next())
        ++count;
    // One name for each object added by the fixture, however many interfaces it can be asked for.
    EXPECT_EQ(count, 6);
}

} // namespace
