#pragma once

#include <cstdint>

namespace Orvex::AppEngine
{
class ICustomActionFactory;
class ISkinWidget;
} // namespace Orvex::AppEngine

namespace Orvex::Core
{
class ICommand;
class ILock;
} // namespace Orvex::Core

namespace Orvex::Audio::Plugin
{

// The hosted-plug-in action types a skin GUI registers, by name, as the
// hosted-plug-in library fills them in when it loads. A maker gets the skin
// widget, the GUI's model lock and its state-report command (both outlive the
// factory) and returns a new factory.
using HostedActionFactoryMaker = AppEngine::ICustomActionFactory* (*)(AppEngine::ISkinWidget& skin,
                                                                       Core::ILock& modelLock,
                                                                       Core::ICommand& stateReport);
constexpr int kHostedActionTypesCount = 8;
extern const char* const kHostedActionTypeNames[kHostedActionTypesCount];
// False for a name outside the table.
bool SetHostedActionFactoryMaker(const char* name, HostedActionFactoryMaker maker);
HostedActionFactoryMaker GetHostedActionFactoryMaker(int index);

} // namespace Orvex::Audio::Plugin
