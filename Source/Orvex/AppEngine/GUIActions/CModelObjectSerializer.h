#pragma once

#include "Orvex/Serialization/ISerialize.h"

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngine::GUIActions
{

// Writes a model object's "content" (value and metadata) into the stream it
// is handed: the "Data" object of a clipboard document. Not owned.
class CModelObjectSerializer final : public Serialization::ISerialize
{
public:
    explicit CModelObjectSerializer(const Runtime::IDynamicObject& object) : m_object(object) {}
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

private:
    const Runtime::IDynamicObject& m_object;
};

} // namespace Orvex::AppEngine::GUIActions
