#pragma once

// Shared by the attribute applier tests: typed lookups of the model objects
// a loaded skin made.
#include "SkinUITestSupport.h"

#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <string>

namespace SkinUITest
{

// A skin whose objects the test reads: a REQUIRED_OBJECTS element names the
// ids the pre-parse should make.
struct CAppliedSkinFixture : CSkinUIFixture
{
    bool Load(const std::string& references, const std::string& content)
    {
        std::string skin = "<SKIN><REQUIRED_OBJECTS object_ids=\"" + references + "\"/>";
        skin += content + "</SKIN>";
        return factory.LoadSkinText(skin.c_str());
    }

    template <typename T>
    T* Find(const std::string& id)
    {
        Orvex::Runtime::IDynamicObject* object = host.model.GetObjectsDictionary().GetObject(id.c_str());
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    Orvex::DataModel::ICaptureParam* Param(const std::string& id) { return Find<Orvex::DataModel::ICaptureParam>(id); }
    Orvex::DataModel::IConstCaptureParam* ConstParam(const std::string& id)
    {
        return Find<Orvex::DataModel::IConstCaptureParam>(id);
    }
};

} // namespace SkinUITest
