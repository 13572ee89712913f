// The preferences' test rig: the fake audio and MIDI systems installed
// process-wide, the user's folders in a temporary folder, a parent window for
// the pages and the engine over a recording processor (two configurations,
// "Stereo" 2 in 2 out and "Quad In" 4 in 2 out, unless a test gives its own).
#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/RecordingProcessor.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace PrefsTests
{

// The items of a drop-down list, in order.
inline std::vector<std::string> Items(const Orvex::GUI::Widgets::CDropDownListWidgetBase& list)
{
    namespace W = Platform::Windowing;
    std::vector<std::string> items;
    W::WindowSystem& system = W::WindowSystem::Instance();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const auto length = system.Send(list.GetNativeHandle(), W::Controls::CB_GETLBTEXTLEN, static_cast<W::WParam>(i), 0);
        std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
        system.Send(list.GetNativeHandle(), W::Controls::CB_GETLBTEXT, static_cast<W::WParam>(i),
                    reinterpret_cast<W::LParam>(text.data()));
        text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
        items.emplace_back(text.begin(), text.end());
    }
    return items;
}

class PrefsFixture : public OrvexTest::ControlWidgetTest
{
protected:
    void SetUp() override
    {
        ControlWidgetTest::SetUp();
        // Room for a whole page, so clicks reach every control.
        m_system.MoveWindow(m_top, kParentOrigin.x, kParentOrigin.y, 1000, 900, false);
        m_environment.Set("HOME", m_home.Text());
        m_environment.Set("XDG_CONFIG_HOME", m_home / "config");
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
    }

    void TearDown() override
    {
        ReleaseObjects();
        engine.reset();
        Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
        ControlWidgetTest::TearDown();
    }

    // Picks an item of a drop-down list with the mouse, as a user does.
    void Pick(Orvex::GUI::Widgets::CDropDownListWidgetBase& list, int index)
    {
        Platform::Windowing::Rect rect;
        ASSERT_TRUE(m_system.GetWindowRect(list.GetNativeHandle(), rect));
        const Platform::Windowing::Point at{(rect.left + rect.right) / 2 - kParentOrigin.x,
                                            (rect.top + rect.bottom) / 2 - kParentOrigin.y};
        PickFromDropDown(at, list.GetNativeHandle(), list.GetCount(), index);
    }
    // Replaces the text of an edit box as typed, then Enter.
    void TypeInto(Orvex::GUI::CWidget& box, const std::u16string& text)
    {
        m_system.SetFocus(box.GetNativeHandle());
        m_system.Send(box.GetNativeHandle(), Platform::Windowing::Controls::EM_SETSEL, 0, -1);
        Type(text);
        Press(Platform::Windowing::VK_RETURN);
    }

    // What a test built over the engine, released before it.
    virtual void ReleaseObjects() {}

    // One driver type "Fake" with one device of the given channels.
    OrvexTest::CFakeAudioSubSystem& OneDevice(int inputs = 2, int outputs = 2)
    {
        OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
        subSystem.AddDevice("Fake Input Output", inputs, outputs);
        return subSystem;
    }

    // Open and running, as the program has it before the preferences open.
    OrvexExt::StandAlonePlugin::CAudioMIDIEngine& MakeEngine(bool start = true)
    {
        engine = std::make_unique<OrvexExt::StandAlonePlugin::CAudioMIDIEngine>();
        engine->SetProcessor(processor.get());
        if (start)
        {
            engine->Open();
            engine->Start();
        }
        return *engine;
    }

    // The file the preferences write.
    std::string SettingsPath(const std::string& folder = "Tollan Audio") const
    {
        return m_home / ("config/" + folder + "/" + ProgramName() + "/audio-midi-setup.xml");
    }
    static std::string ProgramName()
    {
        return std::filesystem::read_symlink("/proc/self/exe").stem().string();
    }

    Halvane::Testing::ScopedTempFolder m_home;
    Halvane::Testing::ScopedEnvironment m_environment;
    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    std::unique_ptr<EngineTests::CRecordingProcessor> processor = std::make_unique<EngineTests::CRecordingProcessor>();
    std::unique_ptr<OrvexExt::StandAlonePlugin::CAudioMIDIEngine> engine;
};

} // namespace PrefsTests
