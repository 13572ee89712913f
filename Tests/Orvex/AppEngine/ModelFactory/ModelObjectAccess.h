#pragma once

// Reading back what a model factory built: objects by id and kind, values
// shown as text, and a counter of notifications.
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <memory>
#include <string>

namespace ModelFactoryTest
{

// The interface of the given GUID of the object under the id; null when absent.
template <typename T>
T* Find(Orvex::AppEngine::ISkinModel& model, const char* id, const char* guid)
{
    Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id);
    return object == nullptr ? nullptr : static_cast<T*>(const_cast<void*>(object->GetObject(guid)));
}

// The value as the object shows it.
template <typename TCapture>
std::string TextOf(const TCapture& object)
{
    const std::unique_ptr<char[]> text(object.GetValueAsString());
    return text ? text.get() : "(null)";
}

// A number as the description's converter shows it (no unit).
inline std::string Shown(const Orvex::DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    const std::unique_ptr<char[]> owned(text);
    return owned ? owned.get() : "(null)";
}

// Counts the notifications of one event while it lives.
class CEventCounter
{
public:
    explicit CEventCounter(Orvex::Core::IEventProvider& event) : m_event(event), m_command(this, &CEventCounter::Count)
    {
        m_event.Connect(m_command);
    }
    ~CEventCounter() { m_event.DisconnectAll(&m_command); }
    CEventCounter(const CEventCounter&) = delete;
    CEventCounter& operator=(const CEventCounter&) = delete;

    int count = 0;

private:
    void Count() { ++count; }

    Orvex::Core::IEventProvider& m_event;
    Orvex::Core::TCommand<CEventCounter> m_command;
};

} // namespace ModelFactoryTest
