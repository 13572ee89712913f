#pragma once

#include "Orvex/Audio/Plugin/MTCaptureValueKinds.h"
#include "Orvex/Audio/Plugin/TICaptureObjectFactory.h"
#include "Orvex/Audio/Plugin/TMTCaptureObjectBase.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/System/CMTEventProvider.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace Orvex::Audio::Plugin
{

// An output object of the plug-in (a text, curve, surface or custom
// property): written by the internals when outputs are published, read by
// the GUI side, which hears of changes through thread-safe events. It refers
// to the filter's output value until a store gives it a copy of its own.
template <typename IInfo, typename CInfo>
class TMTCaptureObjectFactory
    : public TMTCaptureObjectBase<IInfo, CInfo>,
      public virtual TICaptureValueFactory<typename TMTValueKind<IInfo>::ValueType, IInfo>,
      public virtual TIConstCaptureObjectFactory<typename TMTValueKind<IInfo>::ValueType, IInfo>
{
public:
    using Kind = TMTValueKind<IInfo>;
    using ValueType = typename Kind::ValueType;
    static constexpr bool kIsText = std::is_same_v<ValueType, const char*>;

    // value: the filter's output value, not owned; sharedLock may be null.
    TMTCaptureObjectFactory(const IInfo& info, ValueType value, Core::ILock* sharedLock)
        : TMTCaptureObjectBase<IInfo, CInfo>(info, sharedLock)
    {
        Refer(value);
    }
    TMTCaptureObjectFactory(const TMTCaptureObjectFactory&) = delete;
    TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory&) = delete;

    // Refers to another value without owning it; an owned one is deleted.
    void Refer(ValueType value)
    {
        this->Lock();
        m_ownedText.reset();
        m_ownedObject.reset();
        m_value = Address(value);
        m_changed = true;
        this->Unlock();
    }

    // Takes a copy of its own of the value it refers to, so that it outlives
    // the value's owner (the filter going away). Allocates.
    void KeepOwnCopy()
    {
        this->Lock();
        if (!m_ownedText && !m_ownedObject && m_value != nullptr)
        {
            Own(Deref(m_value));
            // A value that cannot copy itself gives way to the default, which
            // the object's own description holds.
            if (!m_ownedText && !m_ownedObject)
                m_value = Address(Kind::GetDefault(this->m_info));
        }
        this->Unlock();
    }

    ValueType GetValue() const override
    {
        const_cast<TMTCaptureObjectFactory*>(this)->Lock();
        const auto* value = m_value;
        const_cast<TMTCaptureObjectFactory*>(this)->Unlock();
        return Deref(value);
    }

    // Stores a copy when the value differs; the event follows outside the lock.
    void SetValue(ValueType value) override
    {
        bool changed = false;
        this->Lock();
        if (Differs(value))
        {
            Own(value);
            m_changed = true;
            changed = true;
        }
        this->Unlock();
        if (changed)
            this->NotifyValueChanged();
    }

    // Read and cleared by the internals under the shared lock.
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

    const TIConstCaptureValueFactory<ValueType, IInfo>& GetCaptureObject() const override { return *this; }
    // Fires the value-changed event (after outputs were published).
    using TMTCaptureObjectBase<IInfo, CInfo>::NotifyValueChanged;

private:
    using Stored = std::conditional_t<kIsText, char, std::remove_reference_t<ValueType>>;
    using Object = std::remove_const_t<Stored>;

    static const Stored* Address(ValueType value)
    {
        if constexpr (kIsText)
            return value;
        else
            return &value;
    }

    static ValueType Deref(const Stored* value)
    {
        if constexpr (kIsText)
            return value;
        else
            return *value;
    }

    bool Differs(ValueType value) const
    {
        if constexpr (kIsText)
            return std::strcmp(m_value != nullptr ? m_value : "", value != nullptr ? value : "") != 0;
        else if constexpr (std::is_same_v<Object, DataModel::Objects::IDynamicPropertyValue>)
            return !m_value->IsEqual(value);
        else
            return m_value != &value;
    }

    void Own(ValueType value)
    {
        if constexpr (kIsText)
        {
            m_ownedText = std::make_unique<Core::CCharString>(value);
            m_value = m_ownedText->GetString();
        }
        else
        {
            std::unique_ptr<const Stored> copy(value.Clone());
            if (!copy)
                return;
            m_ownedObject = std::move(copy);
            m_value = m_ownedObject.get();
        }
    }

    const Stored* m_value = nullptr;
    std::unique_ptr<Core::CCharString> m_ownedText;
    std::unique_ptr<const Stored> m_ownedObject;
    bool m_changed = true;
};

// One output object per output description of a kind, exposed read-only.
template <typename IInfo, typename CInfo>
class TConstMTCaptureObjectFactories
    : public Containers::IConstVector<TIConstCaptureObjectFactory<typename TMTValueKind<IInfo>::ValueType, IInfo>>
{
public:
    using Element = TMTCaptureObjectFactory<IInfo, CInfo>;
    using Interface = TIConstCaptureObjectFactory<typename TMTValueKind<IInfo>::ValueType, IInfo>;
    using ValueType = typename TMTValueKind<IInfo>::ValueType;

    // getValue(i): the filter's output value i.
    template <typename TGetValue>
    TConstMTCaptureObjectFactories(const Containers::IConstVector<IInfo>& infos, TGetValue getValue,
                                   Core::ILock* sharedLock)
    {
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
            m_elements.emplace_back(new Element(*infos.GetAt(i), getValue(i), sharedLock));
    }
    TConstMTCaptureObjectFactories(const TConstMTCaptureObjectFactories&) = delete;
    TConstMTCaptureObjectFactories& operator=(const TConstMTCaptureObjectFactories&) = delete;

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_elements.size()); }
    const Interface* GetAt(std::int32_t index) const override { return GetElement(index); }
    Element* GetElement(std::int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_elements[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<Element>> m_elements;
};

} // namespace Orvex::Audio::Plugin
