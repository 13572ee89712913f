// The General page over the rig: built as a child of the parent window.
#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Preferences/CGeneralPrefsPane.h"
#include "PrefsTestSupport.h"

#include <memory>

namespace PrefsTests
{

class GeneralPaneFixture : public PrefsFixture
{
protected:
    void ReleaseObjects() override { pane.reset(); }
    OrvexExt::StandAlonePlugin::CGeneralPrefsPane& Open(Orvex::Audio::Plugin::IConstMIDICCMessage* source = nullptr)
    {
        pane = std::make_unique<OrvexExt::StandAlonePlugin::CGeneralPrefsPane>(*engine, source);
        EXPECT_TRUE(pane->Create(*m_parent));
        Pump();
        return *pane;
    }
    // A processor of its own configurations; the page and the engine over
    // the previous one go first.
    void UseConfigurations(std::vector<Orvex::Audio::DSP::CIOConfiguration> configurations)
    {
        pane.reset();
        engine.reset();
        std::vector<const Orvex::Audio::DSP::IIOConfiguration*> list;
        for (const auto& configuration : configurations)
            list.push_back(&configuration);
        processor = std::make_unique<EngineTests::CRecordingProcessor>(Orvex::Audio::DSP::CProcessInfo(
            static_cast<std::int32_t>(list.size()), list.data(), 0));
    }
    std::unique_ptr<OrvexExt::StandAlonePlugin::CGeneralPrefsPane> pane;
};

} // namespace PrefsTests
