/*
 * Registers the window classes of the controls with the window system, and keeps the tooltip
 * timings and the control ids. One function does the registering and is reached two ways: through
 * a hook given to the window layer, and through InitCommonControls for callers that ask
 * explicitly. It looks each class name up first, so a second run adds nothing. Timings are
 * process-wide atomics, while an id lives on its own window as a property.
 */
#include "Platform/Windowing/Controls/CommonControls.h"

#include "Platform/Windowing/Controls/ControlProcedures.h"
#include "Platform/Windowing/Controls/ControlSupport.h"
#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowSystem.h"

#include <atomic>
#include <mutex>

namespace Platform::Windowing::Controls
{

namespace
{

constexpr const char* kControlIdProperty = "Halvane.ControlId";

// Two separate atomics: a read that overlaps SetTooltipDelays can pair the new initial delay with
// the old auto-pop time.
std::atomic<std::int64_t> g_initialDelayMs{500};
std::atomic<std::int64_t> g_autoPopMs{5000};

void RegisterControlClasses()
{
    WindowSystem& system = WindowSystem::Instance();
    // Controls erase through their parents with device contexts.
    WindowSystem::SetContextFill(&Detail::FillDeviceContext);
    const struct
    {
        const char* name;
        WindowProcedure procedure;
        std::uint32_t style;
    } classes[] = {
        {kEditClass, &Detail::EditProcedure, CS_DBLCLKS}, {kButtonClass, &Detail::ButtonProcedure, 0},
        {kComboBoxClass, &Detail::ComboBoxProcedure, 0},  {kComboListClass, &Detail::ComboListProcedure, 0},
        {kTooltipClass, &Detail::TooltipProcedure, 0},    {kTabControlClass, &Detail::TabControlProcedure, 0},
    };
    for (const auto& entry : classes)
    {
        // The once flag in InitCommonControls does not cover the hook's call, so this test keeps
        // the second route from registering a name again.
        if (!system.IsWindowClassRegistered(entry.name))
        {
            WindowClass windowClass{entry.name, entry.procedure};
            windowClass.style = entry.style;
            system.RegisterWindowClass(windowClass);
        }
    }
}

// Registered with the window layer: the classes exist as soon as a back end
// is in use, without anyone calling InitCommonControls.
const bool g_controlsHooked = AddWindowBackendHook(&RegisterControlClasses);

} // namespace

void InitCommonControls()
{
    (void)g_controlsHooked;
    static std::once_flag once;
    std::call_once(once, &RegisterControlClasses);
}

bool InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // The size must match exactly. dwICC is not read: whichever classes are asked for, the whole
    // table gets registered.
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
    {
        return false;
    }
    InitCommonControls();
    return true;
}

void SetTooltipDelays(const TooltipDelays& delays)
{
    g_initialDelayMs.store(delays.initial.count());
    g_autoPopMs.store(delays.autoPop.count());
}

TooltipDelays GetTooltipDelays()
{
    TooltipDelays delays;
    delays.initial = std::chrono::milliseconds(g_initialDelayMs.load());
    delays.autoPop = std::chrono::milliseconds(g_autoPopMs.load());
    return delays;
}

bool SetControlId(WindowHandle control, std::uint32_t id)
{
    // The number itself is stored in the pointer value, so nothing is allocated or has to be freed
    // with the window.
    return WindowSystem::Instance().SetProp(control, kControlIdProperty,
                                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
}

std::uint32_t GetControlId(WindowHandle control)
{
    return static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(WindowSystem::Instance().GetProp(control, kControlIdProperty)));
}

} // namespace Platform::Windowing::Controls
