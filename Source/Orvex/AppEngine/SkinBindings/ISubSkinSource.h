#pragma once

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::AppEngine
{

class CModelState;
class ISkinModel;

// What the persistent value of a sub-skin needs from the widget that embeds
// it (the sub-skin light widget implements it). GUI thread only.
class ISubSkinSource
{
public:
    // The file path or markup shown now, never null.
    virtual const char* GetCurrentSource() const = 0;
    // 0 for a file, 1 for inline markup.
    virtual std::int32_t GetSourceIndex() const = 0;
    // The sub-skin's own model.
    virtual ISkinModel& GetModel() = 0;
    // Loads the source (reloading only when it differs from the current one)
    // and applies the state (null: none) to the sub-skin's model; false when
    // nothing could be loaded.
    virtual bool SetSource(std::int32_t index, const char* source, CModelState* state) = 0;
    // After the source changed, and after a (re)load finished.
    virtual Core::IEventProvider& GetSourceChangedEvent() = 0;
    virtual Core::IEventProvider& GetLoadedEvent() = 0;
    virtual ~ISubSkinSource() = default;
};

} // namespace Orvex::AppEngine
