// The host action in a real skin, shared by the headless picture case and
// its X11 twin: a skin widget in a frame window whose skin has an invisible
// button running the action, a knob of a red and a green frame for mapping
// control 0 and that control's name; the skin's model gets the plug-in
// property, the "dsp." values, two mapping controls with their names and
// the mapping property before the load, as a plug-in's GUI offers its
// objects.
#pragma once

#include "HostMappingTestSupport.h"

#include "../../../DataModel/Support/CTestMetadataStore.h"

#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Platform/Windowing/Menus/Menus.h"

#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"
#include "Support/SolidSkin.h"

#include <functional>
#include <memory>
#include <string>

namespace OrvexTest::HostAction
{

// The picture of the scene once "Map All Params" gave control 0 the
// plug-in's first parameter, as the headless case draws it.
inline std::string HostSkinMappedReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Audio/PluginHost/GUI/host-skin-mapped.png";
}

// The real action, which also tells what it tracks: the menu's handle while
// it is shown.
class CSceneAction : public CLoadAudioPluginAction
{
public:
    using CLoadAudioPluginAction::CLoadAudioPluginAction;

    Platform::Windowing::MenuHandle shownMenu;
    int menusShown = 0;
    bool trackedUnderLock = false;
    // When set, what the menu's modal loop does in place of the menu.
    std::function<void()> whileTracked;

protected:
    void TrackMenu(Orvex::GUI::CPopupMenu& menu, const Orvex::Core::C2DPoint& position) override
    {
        shownMenu = menu.GetNativeHandle();
        ++menusShown;
        trackedUnderLock = static_cast<COwner::CLock*>(GetOwnerLock())->held.load() > 0;
        if (whileTracked)
            whileTracked();
        else
            CLoadAudioPluginAction::TrackMenu(menu, position);
        shownMenu = Platform::Windowing::MenuHandle();
    }
};

// The action type as the skin knows it: the real factory's reading of the
// attributes, into an action that tells the scene it was made.
class CSceneActionFactory : public CLoadAudioPluginActionFactory
{
public:
    CSceneActionFactory(COwner& owner, CSceneAction*& made)
        : CLoadAudioPluginActionFactory(&owner.lock, &owner.command), m_owner(owner), m_made(made)
    {
    }
    ICustomActionFactory* Clone() const override { return new CSceneActionFactory(m_owner, m_made); }
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override
    {
        const std::unique_ptr<Orvex::AppEngine::ICustomAction> read(
            CLoadAudioPluginActionFactory::CreateAction(attributes));
        auto* action = new CSceneAction(GetOwnerLock(), GetOwnerStateChangedCommand());
        action->GetAttributes() = dynamic_cast<CLoadAudioPluginAction&>(*read).GetAttributes();
        m_made = action;
        return action;
    }

private:
    COwner& m_owner;
    CSceneAction*& m_made;
};

struct CHostSkinScene
{
    static constexpr int kKnob = 20;
    static constexpr int kControls = 2;

    CHostSkinScene()
    {
        for (DMO::CCaptureParam* param : {&sampleRate, &blockSize, &channels, &busses})
            param->SetClamp(false);
        sampleRate.SetValue(48000.0);
        blockSize.SetValue(512.0);
        channels.SetValue(2.0);
        for (int i = 0; i < kControls; ++i)
        {
            const std::string index = std::to_string(i);
            controls[i].GetEditableInfo() = DMO::CParamInfo(DMO::kParamReal, 0.0, 2.0, 0.0, ("Knob " + index).c_str());
            names[i].GetEditableInfo() = DMO::CStringInfo(("n" + index).c_str(), nullptr, "Unassigned");
            names[i].SetValue("Unassigned");
        }
        // "Load VST3..." reads the chosen bundle with the VST3 loader.
        auto* metadata = new DataModelSupport::CTestMetadataStore();
        metadata->Register<DMO::IDynamicPropertyValueLoader>(
            "vst3_file_loader", Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValueLoader,
            [] { return new Orvex::Audio::VST3Host::CVST3PluginPropertyLoader(); });
        property.GetEditableInfo().SetMetadata(metadata, true);
    }
    ~CHostSkinScene()
    {
        // The widget's window goes before its skin unloads: the action's
        // release finds the widget's invoker gone.
        widget.reset();
        frame.DestroyNative();
        HalvaneTests::DispatchPendingMessages();
    }

    // The skin loaded and shown in the frame at (left, top).
    bool Create(int left = 120, int top = 90)
    {
        HalvaneTests::WriteRedGreenStrip(folder / "knob.png", kKnob);
        const std::string path = folder.WriteFile("host.xml", R"(<SKIN background_color="#204060">
  <ACTION id="host" type="load_plugin_action" plugin_property_id="dsp.input_property3"
          param_mapping_property_id="map" message_string_id="msg" enable_copy_paste="1"
          mapping_parameters_ids="c0;c1" mapping_parameters_names_strings_ids="n0;n1"/>
  <ROW>
    <INVISIBLE_ACTION_BUTTON action_id="host" width="40" height="30"/>
    <IMAGE_PARAM_KNOB param_id="c0" image="knob.png" images_count="2"/>
    <TEXT string_id="n0" width="90" height="16" text_color="#ffffff"/>
  </ROW>
</SKIN>)");
        widget->GetSkinUIFactory().GetElementsHandler().GetModelFactory().AddCustomActionFactory(
            "load_plugin_action", new CSceneActionFactory(owner, action), true);
        Orvex::AppEngine::ISkinModelExposure* required = widget->PreParseSkin(path.c_str());
        if (required == nullptr)
            return false;
        Orvex::AppEngine::ISkinModel& model = widget->GetDocument().GetModel();
        model.AddObject("dsp.input_property3", static_cast<DM::ICaptureCustomProperty*>(&property), nullptr, 0);
        model.AddObject("dsp.sample_rate", &sampleRate, nullptr, 0);
        model.AddObject("dsp.max_block_size", &blockSize, nullptr, 0);
        model.AddObject("dsp.connected_inputs_count", &channels, nullptr, 0);
        model.AddObject("dsp.connected_outputs_count", &channels, nullptr, 0);
        model.AddObject("dsp.input_busses_count", &busses, nullptr, 0);
        model.AddObject("dsp.output_busses_count", &busses, nullptr, 0);
        auto* globalEntry = new Orvex::Runtime::CDynamicObject();
        globalEntry->AddInterface<Orvex::Runtime::INamedObjectsFactory>(
            &global, 0, Orvex::Runtime::GUIDs::Interface::INamedObjectsFactory);
        model.GetObjectsDictionary().AddObject("global", globalEntry, 1);
        model.AddObject("map", static_cast<DM::ICaptureCustomProperty*>(&mapping), nullptr, 0);
        model.AddObject("msg", static_cast<DM::ICaptureString*>(&message), nullptr, 0);
        for (int i = 0; i < kControls; ++i)
        {
            const std::string index = std::to_string(i);
            model.AddObject(("c" + index).c_str(), &controls[i], nullptr, 0);
            model.AddObject(("n" + index).c_str(), static_cast<DM::ICaptureString*>(&names[i]), nullptr, 0);
        }
        if (!widget->LoadSkinFile(path.c_str(), 1.0))
            return false;
        frame.SetPosition(Orvex::Core::C2DPoint(left, top));
        if (!frame.Create({}) || !widget->CreateInWindow(frame))
            return false;
        frame.Show(true);
        return action != nullptr;
    }

    // A fake plug-in of three parameters "P0".."P2" at 1.0, 0.5 and 0, held
    // by the plug-in property.
    CFakePlugin* Load()
    {
        auto* plugin = new CFakePlugin("Echo", 3, true);
        const double values[] = {1.0, 0.5, 0.0};
        for (int i = 0; i < 3; ++i)
        {
            CHostedParam& param = *plugin->processor.parameterList.params[static_cast<std::size_t>(i)];
            param.GetEditableInfo() = DMO::CParamInfo(DMO::kParamReal, 0.0, 1.0, 0.0, ("P" + std::to_string(i)).c_str());
            param.SetValue(values[i]);
        }
        property.SetValue(CFakeValue("Echo", plugin));
        return plugin;
    }

    // Where the invisible button's middle is in the skin widget.
    Orvex::Core::C2DPoint ButtonCentre()
    {
        Orvex::Core::C2DPoint found(-1, -1);
        const std::function<void(Orvex::GUI::ILightWidget&, Orvex::Core::C2DPoint)> walk =
            [&](Orvex::GUI::ILightWidget& parent, Orvex::Core::C2DPoint origin) {
                for (std::size_t i = 0; i < parent.GetChildCount(); ++i)
                {
                    Orvex::GUI::ILightWidget* child = parent.GetChildAt(i);
                    const Orvex::Core::C2DPoint at = child->GetOriginInParent();
                    const Orvex::Core::C2DPoint inWidget(origin.x + at.x, origin.y + at.y);
                    if (dynamic_cast<Orvex::DataModel::GUIWidgets::CGUIInvisibleActionButton*>(child) != nullptr)
                    {
                        const Orvex::Core::C2DSize size = child->GetSize();
                        found = Orvex::Core::C2DPoint(inWidget.x + size.width / 2, inWidget.y + size.height / 2);
                    }
                    walk(*child, inWidget);
                }
            };
        walk(*widget->GetRootLightWidget(), Orvex::Core::C2DPoint(0, 0));
        return found;
    }

    std::vector<std::vector<std::pair<int, int>>> Table() const { return TableOf(mapping); }

    Platform::Windowing::WindowHandle Window() const { return widget->GetNativeHandle(); }

    Halvane::Testing::ScopedTempFolder folder;
    COwner owner;
    DMO::CCaptureCustomProperty property;
    DMO::CCaptureCustomProperty mapping;
    DMO::CCaptureParam sampleRate;
    DMO::CCaptureParam blockSize;
    DMO::CCaptureParam channels;
    DMO::CCaptureParam busses;
    CEmptyGlobal global;
    DMO::CCaptureParam controls[kControls];
    DMO::CCaptureString names[kControls];
    DMO::CCaptureString message;
    Orvex::GUI::CFrameWindow frame;
    std::unique_ptr<Orvex::AppEngine::CGUISkinWidget> widget = std::make_unique<Orvex::AppEngine::CGUISkinWidget>();
    // Made by the skin's load; owned by the skin's model.
    CSceneAction* action = nullptr;
};

} // namespace OrvexTest::HostAction
