// An editor that records what its window does with it: the editor window's
// cases, headless and under Xvfb.
#pragma once

#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdint>
#include <functional>
#include <string>

namespace OrvexTest
{

// The window under test drives the interface, while the test reads the public counters and hooks
// its own steps into onOpen and onClose.
class CPluginEditorDouble : public Orvex::Audio::Plugin::IPluginEditor
{
public:
    Orvex::Core::C2DSize GetSize() const override { return m_size; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }

    bool Open(std::uintptr_t parent, std::intptr_t, std::intptr_t) override
    {
        // Counts attempts, so an open that is about to fail is included, and onOpen runs for it as
        // well.
        ++opens;
        openedIn = parent;
        const Platform::Windowing::WindowHandle window = Orvex::GUI::GetWindowOfNativeWord(parent);
        // Read during the call because the window changes its title once the editor is open.
        titleAtOpen = Orvex::GUI::GetWindowText(window);
        if (onOpen)
            onOpen(window);
        // With failingOpens at 1, the first call compares 1 > 1 and fails, the second 2 > 1 and
        // succeeds.
        return opens > failingOpens;
    }
    void Close() override
    {
        ++closes;
        if (onClose)
            onClose();
    }
    bool SetScale(double) override { return false; }
    std::int32_t Idle() override
    {
        ++idles;
        return 0;
    }
    bool WantsIdle() const override { return wantsIdle; }

    // The editor resizing itself.
    void Resize(Orvex::Core::C2DSize size)
    {
        // Stored before the notification, so that a listener calling GetSize() reads the new size.
        m_size = size;
        m_sizeChanged.Notify();
    }

    int opens = 0;
    int closes = 0;
    int idles = 0;
    bool wantsIdle = true;
    // Opens up to this count fail.
    int failingOpens = 0;
    // Keeps the last parent even after Close; 0 means that no open was tried.
    std::uintptr_t openedIn = 0;
    std::string titleAtOpen;
    std::function<void(Platform::Windowing::WindowHandle parent)> onOpen;
    std::function<void()> onClose;

private:
    Orvex::Core::C2DSize m_size{320, 200};
    // Mutable because the const getter hands out a non-const reference to it.
    mutable Orvex::Core::CEventProvider m_sizeChanged;
};

} // namespace OrvexTest
