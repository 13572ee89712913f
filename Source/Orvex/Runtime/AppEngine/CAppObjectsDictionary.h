#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Runtime/AppEngine/IAppObjectsDictionary.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <cstdint>

namespace Orvex::AppEngine
{

// The application's dictionary of model objects: a CDynamicObjectsDictionary
// that writes an error to its message log when an identifier is already taken.
// Kept in this header so that it builds with the framework core library.
// Belongs to the model's thread.
class CAppObjectsDictionary : public virtual IAppObjectsDictionary
{
public:
    explicit CAppObjectsDictionary(Core::IMessageLog* log = nullptr) : m_log(log) {}

    CAppObjectsDictionary(const CAppObjectsDictionary&) = delete;
    CAppObjectsDictionary& operator=(const CAppObjectsDictionary&) = delete;

    using IConstAppObjectsDictionary::GetObject;
    Runtime::IDynamicObject* GetObject(const char* name) const override { return m_dictionary.GetObject(name); }
    Containers::IIterator<Runtime::IDynamicObject>* GetIterator() const override { return m_dictionary.GetIterator(); }
    Containers::IConstIterator<Runtime::IDynamicObject>* GetConstIterator() const override
    {
        return m_dictionary.GetConstIterator();
    }
    Containers::IConstValueIterator<const char*>* GetNamesIterator() const override
    {
        return m_dictionary.GetNamesIterator();
    }
    Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const override
    {
        return m_dictionary.GetObjectAddedEvent();
    }
    Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const override
    {
        return m_dictionary.GetObjectRemovedEvent();
    }

    void Clear() override { m_dictionary.Clear(); }

    // A taken identifier is refused (an owned object is deleted) and reported
    // as an error.
    bool AddObject(const char* name, Runtime::IDynamicObject* object, std::int32_t owned) override
    {
        if (m_dictionary.AddObject(name, object, owned))
            return true;
        // A refusal leaves the table as it was: a name there now was taken
        // before, and only then is the refusal the caller's to hear about.
        if (m_log != nullptr && m_dictionary.Contains(name))
        {
            Core::CCharString message("'");
            message.Append(name);
            message.Append("' : this object identifier already exists, use another identifier.");
            m_log->LogMessage(Core::IMessageLog::kError, message.GetString(), 0);
        }
        return false;
    }

    void RemoveObject(const char* name) override { m_dictionary.RemoveObject(name); }

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        Core::IMessageLog* previous = m_log;
        m_log = log;
        return previous;
    }

    Core::IMessageLog* GetMessageLog() override { return m_log; }

private:
    Runtime::CDynamicObjectsDictionary m_dictionary;
    Core::IMessageLog* m_log;
};

} // namespace Orvex::AppEngine
