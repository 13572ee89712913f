#pragma once

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::AppEngine
{

// The model as a custom action sees it while it connects. Used on the thread
// that builds the model.
class IAppModelConnect
{
public:
    // The object registered under the id (ask it for interfaces by type GUID),
    // or null.
    virtual Runtime::IDynamicObject* GetObject(const char* id) = 0;
    // The thread that owns the model's objects; how an action that works on
    // another thread brings its results back.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    virtual ~IAppModelConnect() = default;
};

} // namespace Orvex::AppEngine
