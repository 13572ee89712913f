#pragma once

#include "Orvex/DataModel/ICollectionItem.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::AppEngine::ModelActions
{

// The interface TItf of an item's object registered under the local name, or
// null (no item, no such object, another type).
template <typename TItf>
TItf* GetItemObject(DataModel::ICollectionItem* item, const char* name)
{
    if (item == nullptr)
        return nullptr;
    Runtime::IDynamicObject* object = item->GetObject(name);
    if (object == nullptr)
        return nullptr;
    return static_cast<TItf*>(object->GetObject(Runtime::TTypeTraits<TItf>::GetGUID()));
}

// Writes a value inside its own capture, so that a host records one change;
// nothing when the object is null.
template <typename TObject, typename TValue>
void SetCaptured(TObject* object, const TValue& value)
{
    if (object == nullptr)
        return;
    object->BeginCapture();
    object->SetValue(value);
    object->EndCapture();
}

} // namespace Orvex::AppEngine::ModelActions
