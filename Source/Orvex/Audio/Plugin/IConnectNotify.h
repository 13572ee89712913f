#pragma once

namespace Orvex::Audio::Plugin
{

// Told by the user interface whether it shows the plug-in instance.
class IConnectNotify
{
public:
    virtual void SetConnected(bool connected) = 0;
    virtual ~IConnectNotify() = default;
};

} // namespace Orvex::Audio::Plugin
