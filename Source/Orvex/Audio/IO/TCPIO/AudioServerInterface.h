#pragma once

namespace Orvex::Audio::IO::TCPIO
{

class CNetworkStreamBuffer;

// The receiving end of a network audio link as a network audio session sees
// it: started, then activated, then pulled from through its stream buffer.
class AudioServerInterface
{
public:
    // Starts listening on the server's own thread; true once the socket is
    // bound, false when it could not be. A second call starts nothing.
    virtual bool Start() = 0;
    // Messages are read only from now on.
    virtual void Activate() = 0;
    virtual CNetworkStreamBuffer* GetStreamBuffer() = 0;
    // The stream buffer when active and started, else null.
    virtual CNetworkStreamBuffer* GetActiveStreamBuffer() = 0;
    virtual void SetSpeedFactor(double factor) = 0;
    // The speed factor when enabled, else 1.
    virtual double GetSpeedFactor() const = 0;
    virtual void EnableSpeedFactor(bool enable) = 0;
    // 0 fast, 1 medium, 2 best; other values are clamped.
    virtual void SetResamplingQuality(int quality) = 0;
    virtual ~AudioServerInterface() = default;
};

} // namespace Orvex::Audio::IO::TCPIO
