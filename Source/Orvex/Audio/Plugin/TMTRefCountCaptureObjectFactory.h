#pragma once

#include "Orvex/Audio/Plugin/MTCaptureValueKinds.h"
#include "Orvex/Audio/Plugin/TICaptureObjectFactory.h"
#include "Orvex/Audio/Plugin/TMTCaptureObjectBase.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/CThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Orvex::Audio::Plugin
{

// An input object of the plug-in (a text, curve, surface or custom property):
// written by the GUI side, read by the audio side once per block. The value
// lives in a shared, reference-counted item; a store swaps in a new item
// under the shared lock and puts the old one on a retired list, from which a
// sweep releases it once only the list still holds it. The audio side only
// adds and drops references (TakeChangedItem), so it never copies a value.
template <typename IInfo, typename CInfo>
class TMTRefCountCaptureObjectFactory
    : public virtual TICaptureObjectFactory<typename TMTValueKind<IInfo>::ValueType, IInfo,
                                            typename TMTValueKind<IInfo>::Object>,
      public TMTCaptureObjectBase<IInfo, CInfo>
{
public:
    using Kind = TMTValueKind<IInfo>;
    using ValueType = typename Kind::ValueType;
    using Object = typename Kind::Object;
    using Item = typename Kind::Item;
    using ReadInterface = TIConstCaptureValueFactory<ValueType, IInfo>;
    using WriteInterface = TICaptureValueFactory<ValueType, IInfo>;

    // sharedLock: not owned, may be null (no locking). anyChanged (not
    // owned, may be null) is set with the changed flag, under the shared
    // lock: a collection's mark that some element changed. raised (not
    // owned, may be null) is set after both, still under the shared lock,
    // with release order: the mark of a reader that looks without taking
    // the lock (the block, which takes it only when something changed). The
    // first value is the description's default; the object starts changed.
    TMTRefCountCaptureObjectFactory(const IInfo& info, Core::ILock* sharedLock, bool* anyChanged = nullptr,
                                    std::atomic<bool>* raised = nullptr)
        : TMTCaptureObjectBase<IInfo, CInfo>(info, sharedLock), m_anyChanged(anyChanged), m_raised(raised)
    {
        SetValue(Kind::GetDefault(this->m_info));
        m_changed = true;
    }

    ~TMTRefCountCaptureObjectFactory() override
    {
        if (m_current != nullptr)
            m_current->Release();
        for (Item* item : m_retired)
            item->Release();
    }

    TMTRefCountCaptureObjectFactory(const TMTRefCountCaptureObjectFactory&) = delete;
    TMTRefCountCaptureObjectFactory& operator=(const TMTRefCountCaptureObjectFactory&) = delete;

    ValueType GetValue() const override
    {
        const Shared lock(*this);
        return m_current->Get();
    }

    // Stores a copy of the value.
    void SetValue(ValueType value) override { Store(value, nullptr); }
    // Takes the object itself (texts are copied).
    void StoreObject(Object* object) override
    {
        if (object != nullptr)
            Store(Kind::AsValue(object), object);
    }
    // Takes the object itself as the new value even when it equals the held
    // one: it may carry what equality does not see (its host connections).
    void ReplaceObject(Object* object)
    {
        if (object != nullptr)
            Store(Kind::AsValue(object), object, true);
    }

    const ReadInterface& GetCaptureObject() const override { return *this; }
    WriteInterface& GetCaptureObject() override { return *this; }

    // The block gatherer, with the shared lock held: the current item with a
    // reference for the caller when the object changed since the last call
    // (the changed flag is cleared), else null. Never allocates.
    Item* TakeChangedItem()
    {
        if (!m_changed)
            return nullptr;
        m_changed = false;
        m_current->AddRef();
        return m_current;
    }

    bool IsChanged() const
    {
        const Shared lock(*this);
        return m_changed;
    }

    // Releases every retired item that only the list still holds; nothing
    // when an owner thread is set and this is another thread.
    void ReleaseRetiredItems()
    {
        const Core::TScopedLock<System::CCriticalSection> lock(m_retireLock);
        Sweep();
    }

    // From then on retired items are released only on that thread.
    void SetOwnerThread(std::uint32_t threadId)
    {
        const Core::TScopedLock<System::CCriticalSection> lock(m_retireLock);
        m_ownerThreadId = threadId;
        m_ownerThreadSet = true;
    }

    // Retired items are released on any thread again.
    void ClearOwnerThread()
    {
        const Core::TScopedLock<System::CCriticalSection> lock(m_retireLock);
        m_ownerThreadSet = false;
    }

    std::size_t GetRetiredCount() const
    {
        const Core::TScopedLock<System::CCriticalSection> lock(m_retireLock);
        return m_retired.size();
    }

private:
    class Shared
    {
    public:
        explicit Shared(const TMTRefCountCaptureObjectFactory& owner) : m_lock(owner.m_sharedLock)
        {
            if (m_lock != nullptr)
                m_lock->Lock();
        }
        ~Shared()
        {
            if (m_lock != nullptr)
                m_lock->Unlock();
        }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

    private:
        Core::ILock* m_lock;
    };

    void Store(ValueType value, Object* object, bool replace = false)
    {
        Item* made = nullptr;
        Item* discarded = nullptr;
        {
            // Stores from several GUI threads are serialised; the audio side
            // never takes this lock.
            const Core::TScopedLock<System::CCriticalSection> storing(m_storeLock);
            // The very object the held item holds: storing it again changes
            // nothing, and it must never be wrapped a second time.
            if (m_current != nullptr && Kind::IsHeld(*m_current, value))
                return;
            if (m_current == nullptr || replace || Kind::MakesNewItem(*m_current, value))
                made = object != nullptr ? Kind::AdoptItem(object) : Kind::MakeItem(value);
            else if (object != nullptr)
                discarded = Kind::AdoptItem(object);
            Item* former = nullptr;
            if (made != nullptr)
            {
                const Shared lock(*this);
                former = m_current;
                m_current = made;
                m_changed = true;
                if (m_anyChanged != nullptr)
                    *m_anyChanged = true;
                if (m_raised != nullptr)
                    m_raised->store(true, std::memory_order_release);
            }
            const Core::TScopedLock<System::CCriticalSection> retiring(m_retireLock);
            if (former != nullptr)
                m_retired.push_back(former);
            if (discarded != nullptr)
                m_retired.push_back(discarded);
            Sweep();
        }
        if (made != nullptr)
            this->NotifyValueChanged();
    }

    void Sweep()
    {
        if (m_ownerThreadSet && System::CThread::GetCurrentThreadId() != m_ownerThreadId)
            return;
        for (auto it = m_retired.begin(); it != m_retired.end();)
        {
            if ((*it)->GetRefCount() == 1)
            {
                (*it)->Release();
                it = m_retired.erase(it);
            }
            else
                ++it;
        }
    }

    Item* m_current = nullptr;
    mutable System::CCriticalSection m_retireLock;
    System::CCriticalSection m_storeLock;
    std::vector<Item*> m_retired;
    std::uint32_t m_ownerThreadId = 0;
    bool m_ownerThreadSet = false;
    bool m_changed = true;
    bool* m_anyChanged;
    std::atomic<bool>* m_raised;
};

// One input object per description of a kind, element i for description i,
// all sharing one lock.
template <typename IInfo, typename CInfo>
class TMTRefCountCaptureObjectFactories
    : public Containers::IVector<typename TMTRefCountCaptureObjectFactory<IInfo, CInfo>::WriteInterface>
{
public:
    using Element = TMTRefCountCaptureObjectFactory<IInfo, CInfo>;
    using Interface = typename Element::WriteInterface;

    // raised: see the element's constructor (not owned, may be null).
    TMTRefCountCaptureObjectFactories(const Containers::IConstVector<IInfo>& infos, Core::ILock* sharedLock,
                                      std::atomic<bool>* raised = nullptr)
    {
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
            m_elements.emplace_back(new Element(*infos.GetAt(i), sharedLock, &m_anyChanged, raised));
    }
    ~TMTRefCountCaptureObjectFactories() override
    {
        for (Element* element : m_elements)
            delete element;
    }
    TMTRefCountCaptureObjectFactories(const TMTRefCountCaptureObjectFactories&) = delete;
    TMTRefCountCaptureObjectFactories& operator=(const TMTRefCountCaptureObjectFactories&) = delete;

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_elements.size()); }
    const Interface* GetAt(std::int32_t index) const override { return Find(index); }
    Interface* GetAt(std::int32_t index) override { return Find(index); }
    Element* GetElement(std::int32_t index) const { return Find(index); }

    void ReleaseRetiredItems()
    {
        for (Element* element : m_elements)
            element->ReleaseRetiredItems();
    }

    // The block gatherer, with the shared lock held: whether some element
    // changed since the last call (every element starts changed). Only then
    // has it to ask each one.
    bool TakeAnyChanged()
    {
        // A flag already clear is only read: the blocks ask every time.
        if (!m_anyChanged)
            return false;
        m_anyChanged = false;
        return true;
    }

private:
    Element* Find(std::int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_elements[static_cast<std::size_t>(index)] : nullptr;
    }
    std::vector<Element*> m_elements;
    bool m_anyChanged = true;
};

using CMTStringFactory =
    TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
using CMTCurveFactory =
    TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
using CMTSurfaceFactory =
    TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
using CMTCustomPropertyFactory = TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstCustomPropertyInfo,
                                                                 DataModel::Objects::CCustomPropertyInfo>;

} // namespace Orvex::Audio::Plugin
