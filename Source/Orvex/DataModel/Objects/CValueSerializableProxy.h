/*
 * Joins the writing and the reading proxy in one object, so a holder can save and load through a
 * single interface.
 */
#pragma once

#include "Orvex/DataModel/Objects/CValueDeSerializeProxy.h"
#include "Orvex/DataModel/Objects/CValueSerializeProxy.h"
#include "Orvex/Serialization/IValueSerializable.h"

namespace Orvex::DataModel::Objects
{

// Both directions of a model object's value on another thread, over one
// invoker.
class CValueSerializableProxy : public virtual Serialization::IValueSerializable
{
public:
    CValueSerializableProxy(Serialization::IValueSerializable& target, System::IThreadInvoker& invoker)
        : m_writer(target, invoker), m_reader(target, invoker)
    {
    }

    bool Serialize(Serialization::IWriteDataHolder& holder) const override { return m_writer.Serialize(holder); }
    bool DeSerialize(const Serialization::IReadDataHolder& holder) override { return m_reader.DeSerialize(holder); }

private:
    // Both members keep references to the same target and invoker, so these two must outlive this
    // proxy.
    CValueSerializeProxy m_writer;
    CValueDeSerializeProxy m_reader;
};

} // namespace Orvex::DataModel::Objects
