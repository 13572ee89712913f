// A dialog holding a PARAM_TEXT widget and a pushable image control, driven
// through the control's five states by pointer moves, left presses and Tab
// as a user would, on either back end; the text shows the state's number.
// The headless test writes the pictures of the five states side by side
// (Tests/Data/Graphics/skin-controls-states.png, panel i for state i); the
// X11 test compares what its display shows with them.
#pragma once

#include "PushableImageControl.h"

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/ClientSizedDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace OrvexTest
{

namespace SkinControlsScene
{

constexpr int kWidth = 150;
constexpr int kHeight = 32;
// The scene's widgets sit in an adapter of their own; a second one beside
// it is where Tab takes the focus.
constexpr int kControlsWidth = 120;
inline const Orvex::Core::C2DPoint kControlAt{4, 8};
inline const Orvex::Core::C2DPoint kTextAt{36, 8};
inline const Orvex::Core::C2DPoint kTabStopAt{128, 8};

inline std::string StatesFixture()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/skin-controls-states.png";
}

} // namespace SkinControlsScene

// What a step does: the same calls bring headless input or XTest input.
class ISceneInput
{
public:
    virtual ~ISceneInput() = default;
    // Screen coordinates.
    virtual void PointerTo(int x, int y) = 0;
    virtual void LeftButton(bool down) = 0;
    virtual void Tab() = 0;
};

class CSkinControlsScene
{
public:
    CSkinControlsScene()
        : m_dialog(SkinControlsScene::kWidth, SkinControlsScene::kHeight),
          m_root(new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 210, 220}, true), true),
          m_tabStopRoot(new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{90, 90, 90}, true), true),
          m_text(nullptr, false), m_controls(&m_root, false), m_tabStop(&m_tabStopRoot, false),
          m_follow([this] { state.SetValue(control.GetState().GetValue()); })
    {
        state.GetEditableInfo().SetValueType(Orvex::DataModel::Objects::kParamInteger);
        state.GetEditableInfo().SetMin(0.0);
        state.GetEditableInfo().SetMax(4.0);
        state.SetValue(control.GetState().GetValue());
        control.GetState().GetValueChangedEvent().Connect(m_follow);

        // As the skin builds a PARAM_TEXT without size and binds it later.
        m_text.GetViewer().GetFormatter().SetTemplate("state {value}");
        m_text.ApplyTextSizing(-1, -1, 1.0);
        m_text.GetViewer().Connect(state);

        m_root.SetSize(Orvex::Core::C2DSize(SkinControlsScene::kControlsWidth, SkinControlsScene::kHeight));
        m_root.SetMouseSensitive(false);
        m_root.SetAcceptFocus(false);
        control.SetPosition(SkinControlsScene::kControlAt);
        m_text.SetPosition(SkinControlsScene::kTextAt);
        m_root.AddChild(&control, false, nullptr);
        m_root.AddChild(&m_text, false, nullptr);
        m_tabStopRoot.SetSize(Orvex::Core::C2DSize(16, 16));
        m_tabStop.SetPosition(SkinControlsScene::kTabStopAt);
    }
    ~CSkinControlsScene()
    {
        control.GetState().GetValueChangedEvent().DisconnectAll(&m_follow);
        m_text.GetViewer().Disconnect();
        m_root.RemoveAllChildren();
    }
    CSkinControlsScene(const CSkinControlsScene&) = delete;
    CSkinControlsScene& operator=(const CSkinControlsScene&) = delete;

    bool Create(Platform::Windowing::WindowHandle owner)
    {
        if (!m_dialog.Create(owner))
            return false;
        Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
        if (parent == nullptr || !m_controls.Create(*parent) || !m_tabStop.Create(*parent))
            return false;
        m_controls.SetTabStop(true);
        m_tabStop.SetTabStop(true);
        return true;
    }

    Platform::Windowing::WindowHandle Dialog() const { return m_dialog.GetNativeHandle(); }
    Platform::Windowing::WindowHandle Controls() const { return m_controls.GetNativeHandle(); }

    // The middle of the image control on the screen.
    Platform::Windowing::Point ControlOnScreen() const
    {
        Platform::Windowing::Point point{SkinControlsScene::kControlAt.x + OrvexTest::kStatePictureWidth / 2,
                                         SkinControlsScene::kControlAt.y + OrvexTest::kStatePictureHeight / 2};
        Platform::Windowing::WindowSystem::Instance().ClientToScreen(Controls(), point);
        return point;
    }

    struct Step
    {
        const char* name;
        Orvex::DataModel::GUIWidgets::PushableWidget::EStateValue shown;
        std::function<void(CSkinControlsScene&, ISceneInput&)> act;
    };

    // Every state once, the panel order of the fixture aside: a press on the
    // control pushes it and gives it the focus, the release leaves it
    // hovered, the pointer leaving leaves it focused, Tab takes the focus to
    // the other tab stop, and the program disables it.
    static const std::vector<Step>& Steps()
    {
        namespace P = Orvex::DataModel::GUIWidgets::PushableWidget;
        static const std::vector<Step> steps = {
            {"pushed", P::Pushed,
             [](CSkinControlsScene& scene, ISceneInput& input) {
                 const Platform::Windowing::Point at = scene.ControlOnScreen();
                 input.PointerTo(at.x, at.y);
                 input.LeftButton(true);
             }},
            {"hovered", P::Hovered, [](CSkinControlsScene&, ISceneInput& input) { input.LeftButton(false); }},
            {"focused", P::Focused, [](CSkinControlsScene&, ISceneInput& input) { input.PointerTo(5, 5); }},
            {"left alone", P::Normal, [](CSkinControlsScene&, ISceneInput& input) { input.Tab(); }},
            {"disabled", P::Disabled, [](CSkinControlsScene& scene, ISceneInput&) { scene.control.SetEnabled(false); }},
        };
        return steps;
    }

    Orvex::DataModel::Objects::CCaptureParam state;
    CPushableImageControl control;

private:
    HalvaneTests::CClientSizedDialog m_dialog;
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root;
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_tabStopRoot;
    Orvex::DataModel::GUIWidgets::CGUIParamTextWidget m_text;
    Orvex::GUI::CLightWidgetAdapter m_controls;
    Orvex::GUI::CLightWidgetAdapter m_tabStop;
    CCallCommand<std::function<void()>> m_follow;
};

} // namespace OrvexTest
