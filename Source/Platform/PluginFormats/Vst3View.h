// The editor side of the VST3 binary interface: the plug-in's view, the
// host's frame around it, and the Linux run loop through which a view gets
// its timers and file-descriptor events on the host's GUI thread.
#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

namespace Steinberg
{

// Parent window kinds a view may support; on Linux the parent handed to
// attached() is the X11 window id.
constexpr const char8* kPlatformTypeHWND = "HWND";
constexpr const char8* kPlatformTypeHIView = "HIView";
constexpr const char8* kPlatformTypeNSView = "NSView";
constexpr const char8* kPlatformTypeUIView = "UIView";
constexpr const char8* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

struct ViewRect
{
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;

    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
    virtual tresult PLUGIN_API removed() = 0;
    virtual tresult PLUGIN_API onWheel(float distance) = 0;
    virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
    virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
    virtual tresult PLUGIN_API onFocus(TBool state) = 0;
    virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult PLUGIN_API canResize() = 0;
    virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;

    static constexpr FUID iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown
{
public:
    virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

    static constexpr FUID iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};

protected:
    ~IPlugFrame() = default;
};

namespace Linux
{

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

class IEventHandler : public FUnknown
{
public:
    virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;

    static constexpr FUID iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown
{
public:
    virtual void PLUGIN_API onTimer() = 0;

    static constexpr FUID iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};

protected:
    ~ITimerHandler() = default;
};

// Offered by the host's plug frame (queryInterface); handlers run on the
// host's GUI thread.
class IRunLoop : public FUnknown
{
public:
    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;

    static constexpr FUID iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};

protected:
    ~IRunLoop() = default;
};

} // namespace Linux

static_assert(sizeof(ViewRect) == 16);

} // namespace Steinberg
