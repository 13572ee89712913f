#pragma once

#include "Platform/Windowing/OleTypes.h"

#include <cstdint>

namespace Platform::Windowing
{

// The reference counting and QueryInterface of an object that implements one
// interface (`Interface`, answered as `Id` and as IUnknown): created with one
// reference, deleted by the Release that drops the last. One thread.
template <typename Interface, InterfaceId Id>
class TUnknownImpl : public Interface
{
public:
    HResult QueryInterface(InterfaceId id, void** object) override
    {
        if (object == nullptr)
        {
            return E_POINTER;
        }
        if (id != InterfaceId::Unknown && id != Id)
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }

    std::uint32_t AddRef() override { return ++m_references; }

    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

protected:
    TUnknownImpl() = default;
    ~TUnknownImpl() override = default;

private:
    std::uint32_t m_references = 1;
};

} // namespace Platform::Windowing
