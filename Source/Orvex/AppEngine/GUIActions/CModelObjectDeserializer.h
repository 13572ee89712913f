#pragma once

#include "Orvex/Serialization/IDeSerialize.h"

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngine::GUIActions
{

// Reads a model object's "content" back from the stream it is handed. Not
// owned.
class CModelObjectDeserializer final : public Serialization::IDeSerialize
{
public:
    explicit CModelObjectDeserializer(Runtime::IDynamicObject& object) : m_object(object) {}
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Runtime::IDynamicObject& m_object;
};

} // namespace Orvex::AppEngine::GUIActions
