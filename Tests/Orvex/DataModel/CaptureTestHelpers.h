#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::CaptureTest
{

// Counts its runs and appends its name to an optional shared log.
class CCountingCommand : public Orvex::Core::ICommand
{
public:
    // The log is borrowed, so it must outlive the command; null turns logging off.
    explicit CCountingCommand(std::vector<std::string>* log = nullptr, std::string name = {})
        : m_log(log), m_name(std::move(name))
    {
    }

    void Execute() override
    {
        // Counting and logging come before the action, so an action sees its own run included, and
        // commands it triggers are logged after this one.
        ++count;
        if (m_log != nullptr)
            m_log->push_back(m_name);
        if (action)
            action();
    }

    int count = 0;
    std::function<void()> action;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A property value with one integer of content, equal to values of its own
// class holding the same number.
class CIntPropertyValue : public virtual Orvex::DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr char kClassGUID[] = "{0A9C3E51-7D2B-4F60-9B8E-1C2D3E4F5A6B}";

    explicit CIntPropertyValue(int number = 0) : number(number) {}

    const void* GetObject(const char* key) const override
    {
        // Keys compare by content, so equal text at another address matches; a null or foreign key
        // gives null.
        return key != nullptr && std::strcmp(key, kClassGUID) == 0 ? this : nullptr;
    }
    void* GetObject(const char* key) override
    {
        return key != nullptr && std::strcmp(key, kClassGUID) == 0 ? this : nullptr;
    }
    // Reports success without touching the stream, so the number does not travel through it.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }
    const char* GetClassGUID() const override { return kClassGUID; }
    IDynamicPropertyValue* Clone() const override { return new CIntPropertyValue(number); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        // A static_cast cannot go down from a virtual base, so the way to the derived object is
        // GetObject, which also yields null for another class and makes the values unequal.
        const auto* same = static_cast<const CIntPropertyValue*>(other.GetObject(kClassGUID));
        return same != nullptr && same->number == number;
    }

    int number;
};

} // namespace OrvexTest::CaptureTest
