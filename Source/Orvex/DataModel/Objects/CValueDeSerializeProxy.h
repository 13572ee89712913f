#pragma once

#include "Orvex/Serialization/IValueDeSerialize.h"

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel::Objects
{

// Reads the value of a model object that lives on another thread: the
// target's DeSerialize runs on the invoker's thread while the caller waits.
// False when the target fails or the invoker could not run it.
class CValueDeSerializeProxy : public virtual Serialization::IValueDeSerialize
{
public:
    CValueDeSerializeProxy(Serialization::IValueDeSerialize& target, System::IThreadInvoker& invoker)
        : m_target(target), m_invoker(invoker)
    {
    }

    bool DeSerialize(const Serialization::IReadDataHolder& holder) override;

private:
    Serialization::IValueDeSerialize& m_target;
    System::IThreadInvoker& m_invoker;
};

} // namespace Orvex::DataModel::Objects
