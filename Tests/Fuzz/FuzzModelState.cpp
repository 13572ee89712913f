// libFuzzer entry for restoring a model's saved state (a preset file, a
// plug-in state chunk, an undo snapshot) from outside data: every kind of
// model object, with metadata, inside and outside an objects group, in every
// context, from full and incremental streams, XML text and the memory
// object's binary form.
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/DataModel/Support/CTestMetadataStore.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

namespace
{

using Orvex::Containers::CNamedAttributes;
using Orvex::DataModel::CDynamicObjectBuilder;
using Orvex::DataModel::CObjectsGroup;
using Orvex::Runtime::CDynamicObjectsDictionary;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::DeSerializeObjectsByPriority;
using Orvex::Serialization::GetDefaultPersistencyPolicy;
using OrvexTest::DataModelSupport::CTestMetadataStore;
namespace Objects = Orvex::DataModel::Objects;

const char* const kContexts[] = {"Preset", "Init", "Undo", "Other"};

// One model for the whole run: restores change its values, never its shape.
class CFuzzModel
{
public:
    CFuzzModel() : m_builder(GetDefaultPersistencyPolicy(), nullptr, nullptr)
    {
        AddParam("gain", 0);
        AddParam("mix", 1);
        AddStoreParam("level", 2, [](Objects::CMTSharedMetadata& store) {
            store.AddLockedParamDefault(false);
            store.AddLockContext("Preset");
            store.AddPersistenceContext("Preset;Init;Undo");
        });
        AddStoreParam("trim", 3, [](Objects::CMTSharedMetadata& store) {
            store.AddLockedParam();
            store.AddPersistentParam(false);
        });
        m_objects.AddObject("name", m_builder.CreateStringObject(&m_name, false, 0), 1);
        m_objects.AddObject("shape", m_builder.CreateCurveObject(&m_curve, false, 0), 1);
        m_objects.AddObject("map", m_builder.CreateSurfaceObject(&m_surface, false, 0), 1);
        m_objects.AddObject("state", m_builder.CreateCustomPropertyObject(&m_property, false, 0), 1);
        m_group.AddObject("a", m_objects.GetObject("gain"));
        m_group.AddObject("b", m_objects.GetObject("mix"));
        m_objects.AddObject("bus", m_builder.CreateObjectsGroupObject(&m_group, false, 0), 1);
    }

    ~CFuzzModel()
    {
        // Members go before the dynamic objects they point to.
        m_group.Disconnect();
        m_objects.Clear();
    }

    CFuzzModel(const CFuzzModel&) = delete;
    CFuzzModel& operator=(const CFuzzModel&) = delete;

    CDynamicObjectsDictionary& Objects() { return m_objects; }

private:
    void AddParam(const char* name, int index)
    {
        Objects::CCaptureParam& param = m_params[index];
        param.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 10.0, 1.0);
        param.GetEditableInfo().SetName(name);
        auto* metadata = new CTestMetadataStore();
        metadata->AddParam("locked", index, 0.0);
        metadata->AddParam("persistence_priority", index, 0.0);
        metadata->AddString("persistence_context", "Preset;Init;Undo", "Preset;Init;Undo");
        metadata->AddString("lock_context", "Preset", "Preset");
        param.GetEditableInfo().SetMetadata(metadata, true);
        m_objects.AddObject(name, m_builder.CreateParamObject(&param, false, 0), 1);
    }

    // A parameter whose metadata is the framework's shared store, read and
    // written through multi-thread proxies.
    template <typename TFill>
    void AddStoreParam(const char* name, int index, TFill fill)
    {
        Objects::CCaptureParam& param = m_params[index];
        param.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 10.0, 1.0);
        param.GetEditableInfo().SetName(name);
        auto* metadata = new Objects::CMTSharedMetadata();
        fill(*metadata);
        param.GetEditableInfo().SetMetadata(metadata, true);
        m_objects.AddObject(name, m_builder.CreateParamObject(&param, false, 0), 1);
    }

    CDynamicObjectBuilder m_builder;
    Objects::CCaptureParam m_params[4];
    Objects::CCaptureString m_name;
    Objects::CCaptureCurve m_curve;
    Objects::CCaptureSurface m_surface;
    Objects::CCaptureCustomProperty m_property;
    CObjectsGroup m_group;
    CDynamicObjectsDictionary m_objects;
};

} // namespace

// The first byte picks the form (bit 0: binary memory object, else XML), the
// stream kind (bit 1: incremental) and the context (bits 2-3); the rest is
// the saved state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzModel model;
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    ++data;
    --size;

    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", kContexts[(selector >> 2) & 3]);
    const bool incremental = (selector & 2) != 0;

    if ((selector & 1) != 0)
    {
        CMemDataObject state(&context);
        std::size_t used = size;
        if (state.ReadBinary(data, used))
            DeSerializeObjectsByPriority(state, model.Objects(), GetDefaultPersistencyPolicy());
        return 0;
    }

    CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    CXmlBaseDataObject state(document.GetDocument().RootElement(), CXmlBaseDataObject::kAttributeMode, &context,
                             incremental);
    DeSerializeObjectsByPriority(state, model.Objects(), GetDefaultPersistencyPolicy());
    return 0;
}
