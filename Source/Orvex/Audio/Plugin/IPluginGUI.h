#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Serialization/ISerializable.h"

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{
class IPluginGUIConnections;

// Where the host places the GUI inside its parent: left, top, right, bottom.
struct PluginGUIBounds
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The user interface of one plug-in instance, as the internals and the format
// wrappers see it. Its own state is the "GUI" part of the plug-in state.
// SetConnections, AttachToParent, Close, DisableSkinModel, EnableSkinModel and
// the state entries may be called on any thread; work on the skin goes to the
// GUI's own thread when the editor window exists.
class IPluginGUI : public virtual Serialization::ISerializable
{
public:
    // The instance's connections; null when the instance goes away. The GUI
    // keeps its own copy.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // parent is a word: the X11 window id on the X11 back end, the handle's
    // value on the headless one. False for 0.
    virtual bool AttachToParent(std::uintptr_t parent) = 0;
    // Destroys the editor window; the GUI keeps its state.
    virtual void Close() = 0;
    // The host's scale; a change reloads the skin once, later, on the GUI
    // thread. Always true.
    virtual bool SetScale(double scale) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetBounds(const PluginGUIBounds& bounds) = 0;
    // Offered to hosts that call their editors periodically.
    virtual void Idle() = 0;
    // Fills the size and returns it.
    virtual Core::C2DSize& GetSize(Core::C2DSize& size) = 0;
    // A description for hosts that ask; may be empty, never null.
    virtual const char* GetDescription() = 0;
    // The editor window as a word (as AttachToParent's parent); 0 before the
    // first attachment.
    virtual std::uintptr_t GetNativeHandle() = 0;
    virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
    // Fires when the GUI's own saved state changed.
    virtual Core::IEventProvider& GetStateChangedEvent() = 0;
    virtual double GetOpacity() = 0;
    virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;
    // Bracket work that must not meet a live skin model (a plug-in state
    // being read).
    virtual void DisableSkinModel() = 0;
    virtual void EnableSkinModel() = 0;
};

} // namespace Orvex::Audio::Plugin
