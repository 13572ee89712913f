#pragma once

#include "Orvex/Serialization/IValueSerialize.h"

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel::Objects
{

// Writes the value of a model object that lives on another thread: the
// target's Serialize runs on the invoker's thread while the caller waits.
// False when the target fails or the invoker could not run it.
class CValueSerializeProxy : public virtual Serialization::IValueSerialize
{
public:
    CValueSerializeProxy(const Serialization::IValueSerialize& target, System::IThreadInvoker& invoker)
        : m_target(target), m_invoker(invoker)
    {
    }

    bool Serialize(Serialization::IWriteDataHolder& holder) const override;

private:
    const Serialization::IValueSerialize& m_target;
    System::IThreadInvoker& m_invoker;
};

} // namespace Orvex::DataModel::Objects
