/*
 * Keeps a process-wide table of GL factories by back-end name and hands out the one matching the
 * window system's current back end. A single mutex guards both maps, so registration and lookup
 * may come from different threads.
 */
#include "Platform/GL/WindowGL.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <map>
#include <mutex>
#include <string>

namespace Platform::GL
{

namespace
{

struct WindowGLRegistry
{
    std::mutex mutex;
    std::map<std::string, WindowGLFactory> factories;
    std::map<std::string, std::unique_ptr<IWindowGL>> made;
};

WindowGLRegistry& TheWindowGLRegistry()
{
    // Built on first use, so a static initialiser in another library can register before this
    // file's own globals would be ready.
    static WindowGLRegistry registry;
    return registry;
}

} // namespace

void RegisterWindowGL(const char* backendName, WindowGLFactory factory)
{
    WindowGLRegistry& registry = TheWindowGLRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Registering a name again replaces its factory, but an instance already made under that name
    // stays in use.
    registry.factories[backendName] = factory;
}

IWindowGL* GetWindowGL()
{
    Windowing::IWindowBackend* backend = Windowing::WindowSystem::Instance().Backend();
    if (!backend)
        return nullptr;
    const std::string name = backend->Name();
    WindowGLRegistry& registry = TheWindowGLRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto made = registry.made.find(name);
    if (made != registry.made.end())
        return made->second.get();
    auto factory = registry.factories.find(name);
    if (factory == registry.factories.end() || !factory->second)
        return nullptr;
    // The factory runs with the mutex held, so it must not call back into this registry. A null
    // result is stored too, and later calls return it without trying again.
    std::unique_ptr<IWindowGL> gl = factory->second();
    IWindowGL* result = gl.get();
    registry.made[name] = std::move(gl);
    return result;
}

} // namespace Platform::GL
