#pragma once

#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"

#include <optional>
#include <string>

namespace Orvex::AppEngine
{

// What the deferred connection commands share: the dictionary to search
// (not owned), the object that wants the reference (not owned, kept by the
// model) and a private copy of the id (absent when the element gave none).
// Built, run and destroyed on the thread that parses the model.
template <typename TTarget, typename T>
class TConnectCommandBase : public Core::TIReturnCommand<bool>
{
protected:
    TConnectCommandBase(IConstAppObjectsDictionary* dictionary, TTarget* target, const char* id)
        : m_dictionary(dictionary), m_target(target), m_id(CopyText(id))
    {
    }

    // The T interface of the id's object, or null after the dictionary has
    // logged why; the command adds no message of its own.
    T* Find() const
    {
        if (m_dictionary == nullptr)
            return nullptr;
        return m_dictionary->template GetObject<T>(m_id ? m_id->c_str() : nullptr, true);
    }

    static std::optional<std::string> CopyText(const char* text)
    {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    }

    const char* GetId() const { return m_id ? m_id->c_str() : nullptr; }
    TTarget& Target() const { return *m_target; }

private:
    IConstAppObjectsDictionary* m_dictionary;
    TTarget* m_target;
    std::optional<std::string> m_id;
};

} // namespace Orvex::AppEngine
