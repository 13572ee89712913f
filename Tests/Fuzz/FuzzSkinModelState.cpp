// libFuzzer entry for a model's saved state (a preset, a plug-in state chunk,
// an undo snapshot) read by a skin model as its "state": persistent objects of
// every kind, metadata, a group holding itself and a collection that clamps
// its count; XML in each mode and the memory object's binary form, full and
// incremental, in the "Preset" and "Undo" contexts; then saved again. The
// same input is also read as a bare snapshot and restored twice.
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/AppEngine/SkinModel/CStateForms.h"
#include "Orvex/AppEngine/SkinModel/CStateTestModel.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

using Orvex::AppEngine::CModelState;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using OrvexTest::SkinModelSupport::CEveryKindModel;
using OrvexTest::SkinModelSupport::CRecordingInitFactory;
using OrvexTest::SkinModelSupport::CSkinModelOverObjects;
namespace Objects = Orvex::DataModel::Objects;

// The every-kind model plus a parameter whose metadata is the framework's
// shared store, so that metadata snapshots are read and applied.
struct CFuzzModel : CEveryKindModel
{
    CFuzzModel()
    {
        auto* metadata = new Objects::CMTSharedMetadata();
        metadata->AddLockedParamDefault(false);
        metadata->AddLockContext("Preset");
        metadata->AddPersistenceContext("Preset;Undo");
        model.AddParam("level", metadata);
    }
};

void Exercise(const IReadDataStream& stream)
{
    {
        CFuzzModel model;
        CRecordingInitFactory factory;
        CSkinModelOverObjects skin(model.model.Objects(), &factory);
        skin.Skin().DeSerializeFrom(stream);
        CMemDataObject written(stream.GetAttributes());
        skin.Skin().SerializeTo(written);
    }
    CRecordingInitFactory factory;
    CModelState state(&factory);
    if (!stream.ReadObject("state", state))
        return;
    CFuzzModel model;
    state.RestoreObjects(model.model.Objects());
    state.RestoreObjects(model.model.Objects());
}

} // namespace

// The first byte picks the form (bits 0-1: XML attributes, elements, typed
// elements, memory binary), incremental XML (bit 2) and the context (bit 3:
// "Undo", else "Preset"); the rest is the saved document holding "state".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    ++data;
    --size;

    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", (selector & 8) != 0 ? "Undo" : "Preset");
    const int form = selector & 3;
    if (form == 3)
    {
        CMemDataObject state(&context);
        std::size_t used = size;
        if (state.ReadBinary(data, used))
            Exercise(state);
        return 0;
    }
    CXmlDataObject document("Preset", form);
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    const CXmlBaseDataObject state(document.GetDocument().RootElement(), form, &context, (selector & 4) != 0);
    Exercise(state);
    return 0;
}
