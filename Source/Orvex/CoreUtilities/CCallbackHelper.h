#pragma once

namespace Orvex::Core
{
class ICommand;
class IEventProvider;
} // namespace Orvex::Core

namespace Orvex::CoreUtilities
{

// A connection guard: connects the command to the provider on construction and
// removes every entry of the command on destruction. Owns neither; the provider
// must outlive the guard. A null provider or command makes an inert guard.
class CCallbackHelper
{
public:
    CCallbackHelper(Orvex::Core::IEventProvider& provider, Orvex::Core::ICommand& command);
    CCallbackHelper(Orvex::Core::IEventProvider* provider, Orvex::Core::ICommand* command);
    ~CCallbackHelper();

    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;

    Orvex::Core::IEventProvider* GetProvider() const { return m_provider; }
    Orvex::Core::ICommand* GetCommand() const { return m_command; }

private:
    Orvex::Core::IEventProvider* m_provider;
    Orvex::Core::ICommand* m_command;
};

} // namespace Orvex::CoreUtilities
