#pragma once

#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Platform/PluginFormats/Vst2.h"

namespace Orvex::Audio::VSTHost
{

// The editor of a hosted VST 2 effect that has one. Its size is read back
// from the effect's rectangle on every idle call until the effect says it
// sizes its window itself; from then on only the effect's own size requests
// count. GUI thread only (the host callback's size calls come from the
// effect's editor on that thread).
class CVSTEditorAdapter : public virtual Plugin::IPluginEditor
{
public:
    explicit CVSTEditorAdapter(AEffect* effect) : m_effect(effect) {}
    ~CVSTEditorAdapter() override;
    CVSTEditorAdapter(const CVSTEditorAdapter&) = delete;
    CVSTEditorAdapter& operator=(const CVSTEditorAdapter&) = delete;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }

    // The parent is the native window id, handed to the effect as a pointer.
    bool Open(std::uintptr_t parent, std::intptr_t argument1, std::intptr_t argument2) override;
    void Close() override;
    bool SetScale(double) override { return false; }
    std::int32_t Idle() override;
    // A VST 2 editor draws and animates only inside the host's idle calls.
    bool WantsIdle() const override { return true; }

    // From the host callback.
    void SetSizeFromPlugin(std::int32_t width, std::int32_t height);
    void StopPolling() { m_pollRectangle = false; }
    bool IsPolling() const { return m_pollRectangle; }
    bool IsOpen() const { return m_open; }

private:
    void UpdateSize(Core::C2DSize size);
    void ReadRectangle();

    bool m_pollRectangle = true;
    AEffect* m_effect;
    mutable Core::CEventProvider m_sizeChanged;
    Core::C2DSize m_size;
    std::uintptr_t m_parent = 0;
    bool m_open = false;
};

} // namespace Orvex::Audio::VSTHost
