#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <cstdint>

namespace Orvex::DataModel
{

// Model objects gathered under aliases and seen as one object: any member's
// change is a group change, the group is captured while any member is, and
// BeginCapture / EndCapture reach every member that can be captured. Members
// are dynamic objects that the group never owns; each must stay alive while
// it is a member. Single-threaded: every event runs on the model's thread.
class CObjectsGroup : public virtual IObjectsGroup
{
public:
    CObjectsGroup();
    ~CObjectsGroup() override;

    CObjectsGroup(const CObjectsGroup&) = delete;
    CObjectsGroup& operator=(const CObjectsGroup&) = delete;

    const IConstObjectInfo& GetInfo() const override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override;
    Runtime::IDynamicObjectsDictionary& GetObjects() override;

    bool AddObject(const char* alias, Runtime::IDynamicObject* object) override;
    void RemoveObject(const char* alias) override;

    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetBeginCaptureEvent() const override;
    Core::IEventProvider& GetEndCaptureEvent() const override;
    bool IsCaptured() const override;

    void BeginCapture() override;
    void EndCapture() override;

    // Removes every member; the group stays usable.
    void Disconnect() override;

    // For the creator, which names and describes the group.
    CObjectInfo& GetEditableInfo() { return m_info; }

private:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    void OnObjectAdded(Entry& entry);
    void OnObjectRemoved(Entry& entry);
    void OnMemberChanged();
    void OnMemberBeginCapture();
    void OnMemberEndCapture();
    void ForEachCapturableMember(void (Core::ICapture::*operation)());

    CObjectInfo m_info;
    Runtime::CDynamicObjectsDictionary m_members;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    Core::TArgCommand<CObjectsGroup, Entry&> m_memberAdded;
    Core::TArgCommand<CObjectsGroup, Entry&> m_memberRemoved;
    Core::TCommand<CObjectsGroup> m_memberChanged;
    Core::TCommand<CObjectsGroup> m_memberBeginCapture;
    Core::TCommand<CObjectsGroup> m_memberEndCapture;
    std::int32_t m_captureCount = 0;
};

} // namespace Orvex::DataModel
