#include "Orvex/DataModel/CObjectsGroup.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel
{

namespace
{

Core::IValueChangedEventProvider* ValueChangedOf(Runtime::IDynamicObject& object)
{
    return static_cast<Core::IValueChangedEventProvider*>(
        object.GetObject(Runtime::GUIDs::Interface::IValueChangedEventProvider));
}

Core::IConstCapture* ConstCaptureOf(Runtime::IDynamicObject& object)
{
    return static_cast<Core::IConstCapture*>(object.GetObject(Runtime::GUIDs::Interface::IConstCapture));
}

// Removes one connection only: the same member object may sit in the group
// under several aliases, and each alias holds its own connection.
void DisconnectOnce(Core::IEventProvider& event, Core::ICommand& command)
{
    Core::ICommand* pointer = &command;
    event.Disconnect(pointer, false);
}

} // namespace

CObjectsGroup::CObjectsGroup()
    : m_memberAdded(this, &CObjectsGroup::OnObjectAdded), m_memberRemoved(this, &CObjectsGroup::OnObjectRemoved),
      m_memberChanged(this, &CObjectsGroup::OnMemberChanged),
      m_memberBeginCapture(this, &CObjectsGroup::OnMemberBeginCapture),
      m_memberEndCapture(this, &CObjectsGroup::OnMemberEndCapture)
{
    m_members.GetObjectAddedEvent().Connect(m_memberAdded);
    m_members.GetObjectRemovedEvent().Connect(m_memberRemoved);
}

CObjectsGroup::~CObjectsGroup()
{
    // Clearing first disconnects every member and lets a group that is still
    // captured through its members announce its end of capture.
    m_members.Clear();
    m_members.GetObjectAddedEvent().DisconnectAll(&m_memberAdded);
    m_members.GetObjectRemovedEvent().DisconnectAll(&m_memberRemoved);
}

const IConstObjectInfo& CObjectsGroup::GetInfo() const
{
    return m_info;
}

const IConstObjectInfo& CObjectsGroup::GetObjectInfo() const
{
    return m_info;
}

const Runtime::IConstDynamicObjectsDictionary& CObjectsGroup::GetObjects() const
{
    return m_members;
}

Runtime::IDynamicObjectsDictionary& CObjectsGroup::GetObjects()
{
    return m_members;
}

bool CObjectsGroup::AddObject(const char* alias, Runtime::IDynamicObject* object)
{
    return m_members.AddObject(alias, object, 0);
}

void CObjectsGroup::RemoveObject(const char* alias)
{
    m_members.RemoveObject(alias);
}

Core::IEventProvider& CObjectsGroup::GetValueChangedEvent() const
{
    return m_valueChanged;
}

Core::IEventProvider& CObjectsGroup::GetBeginCaptureEvent() const
{
    return m_beginCapture;
}

Core::IEventProvider& CObjectsGroup::GetEndCaptureEvent() const
{
    return m_endCapture;
}

bool CObjectsGroup::IsCaptured() const
{
    return m_captureCount > 0;
}

void CObjectsGroup::BeginCapture()
{
    ForEachCapturableMember(&Core::ICapture::BeginCapture);
}

void CObjectsGroup::EndCapture()
{
    ForEachCapturableMember(&Core::ICapture::EndCapture);
}

void CObjectsGroup::Disconnect()
{
    m_members.Clear();
}

void CObjectsGroup::ForEachCapturableMember(void (Core::ICapture::*operation)())
{
    // The aliases are copied before any member is called: the group's capture
    // events run listeners that may add or remove members, which would
    // invalidate a live walk of the dictionary.
    std::vector<Core::CCharString> aliases;
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_members.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            aliases.emplace_back(names->GetValue());
    }
    for (const Core::CCharString& alias : aliases)
    {
        Runtime::IDynamicObject* member = m_members.GetObject(alias.GetString());
        if (member == nullptr)
            continue;
        auto* capture = static_cast<Core::ICapture*>(member->GetObject(Runtime::GUIDs::Interface::ICapture));
        if (capture != nullptr)
            (capture->*operation)();
    }
}

void CObjectsGroup::OnObjectAdded(Entry& entry)
{
    if (entry.object == nullptr)
        return;
    if (Core::IValueChangedEventProvider* changed = ValueChangedOf(*entry.object))
        changed->GetValueChangedEvent().Connect(m_memberChanged);
    if (Core::IConstCapture* capture = ConstCaptureOf(*entry.object))
    {
        capture->GetBeginCaptureEvent().Connect(m_memberBeginCapture);
        capture->GetEndCaptureEvent().Connect(m_memberEndCapture);
        if (capture->IsCaptured())
            OnMemberBeginCapture();
    }
}

void CObjectsGroup::OnObjectRemoved(Entry& entry)
{
    if (entry.object == nullptr)
        return;
    if (Core::IValueChangedEventProvider* changed = ValueChangedOf(*entry.object))
        DisconnectOnce(changed->GetValueChangedEvent(), m_memberChanged);
    if (Core::IConstCapture* capture = ConstCaptureOf(*entry.object))
    {
        DisconnectOnce(capture->GetBeginCaptureEvent(), m_memberBeginCapture);
        DisconnectOnce(capture->GetEndCaptureEvent(), m_memberEndCapture);
        if (capture->IsCaptured())
            OnMemberEndCapture();
    }
}

void CObjectsGroup::OnMemberChanged()
{
    m_valueChanged.Notify();
}

void CObjectsGroup::OnMemberBeginCapture()
{
    if (m_captureCount++ == 0)
        m_beginCapture.Notify();
}

void CObjectsGroup::OnMemberEndCapture()
{
    // A member that ends a capture the group never counted (one that broke the
    // begin/end alternation) must not drive the count below zero.
    if (m_captureCount <= 0)
        return;
    if (m_captureCount-- == 1)
        m_endCapture.Notify();
}

} // namespace Orvex::DataModel
