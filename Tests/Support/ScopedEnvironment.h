#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace Halvane::Testing
{

// Sets or clears environment variables for one test and puts the old values
// back when it goes. Tests run on one thread, so changing the environment is
// safe here.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    void Unset(const std::string& name)
    {
        Save(name);
        ::unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name)
    {
        if (m_saved.count(name) != 0)
            return;
        const char* const value = std::getenv(name.c_str());
        m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace Halvane::Testing
