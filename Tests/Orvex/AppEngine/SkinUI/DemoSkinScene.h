#pragma once

// The demo skin (Tests/Data/AppEngine/SkinUI/demo) built into the test
// host's window, the same way on either back end: its reference pictures,
// Tests/Data/Graphics/demo-skin.png and, with the panel hidden,
// demo-skin-without-panel.png, are the headless captures.
#include "../ParserTestSupport.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CTestSkinHost.h"

#include <string>
#include <vector>

namespace SkinUITest
{

inline std::string DemoSkinFile()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/SkinUI/demo/demo.xml";
}

inline std::string DemoSkinReference(bool panelShown)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/" +
           (panelShown ? "demo-skin.png" : "demo-skin-without-panel.png");
}

// Counts the firings of an event (the pad's key_pressed).
class CEventCount final : public Orvex::Core::ICommand
{
public:
    explicit CEventCount(Orvex::Core::IEventProvider& provider) : m_provider(provider) { m_provider.Connect(*this); }
    ~CEventCount() override { m_provider.DisconnectAll(this); }
    CEventCount(const CEventCount&) = delete;
    CEventCount& operator=(const CEventCount&) = delete;
    void Execute() override { ++count; }
    int count = 0;

private:
    Orvex::Core::IEventProvider& m_provider;
};

class CDemoSkinScene
{
public:
    ~CDemoSkinScene() { host.skinUI->windows.clear(); }

    // Loads the skin into the host's window and shows it; its main open
    // list runs, so the window holds every widget. The window appears on a
    // later turn of the message loop.
    bool Create()
    {
        if (!host.window.Create({}) || (!host.adapter->HasNativeHandle() && !host.adapter->CreateInWindow(host.window)))
            return false;
        if (!factory.LoadSkinFile(DemoSkinFile().c_str()))
            return false;
        host.openList.SetOpen(true);
        host.openList.Execute();
        host.window.Show(true);
        return true;
    }

    Platform::Windowing::WindowHandle Window() const { return host.window.GetNativeHandle(); }

    template <typename T>
    T* Find(const char* id)
    {
        Orvex::Runtime::IDynamicObject* object = host.model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    Orvex::DataModel::ICaptureParam* Param(const char* id) { return Find<Orvex::DataModel::ICaptureParam>(id); }

    // The first light widget of the skin of that class (the demo has one
    // knob, one slider, one button and one curve graph); null if none.
    template <typename T>
    T* FirstWidget()
    {
        for (const auto& widget : host.skinUI->lightWidgets)
            if (auto* found = dynamic_cast<T*>(widget.get()))
                return found;
        return nullptr;
    }

    // Where a light widget lies in the window's client area.
    Platform::Windowing::Rect AreaInClient(Orvex::GUI::ILightWidget& widget)
    {
        Platform::Windowing::Point origin{0, 0};
        Platform::Windowing::WindowSystem::Instance().ClientToScreen(Window(), origin);
        const Orvex::Core::C2DPoint at = widget.GetScreenPosition();
        const Orvex::Core::C2DSize size = widget.GetSize();
        const int left = at.x - origin.x;
        const int top = at.y - origin.y;
        return Platform::Windowing::Rect{left, top, left + size.width, top + size.height};
    }

    std::vector<std::string> Messages() const { return AppEngineTest::Messages(log); }

    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::Testing::CTestSkinHost host;
    Orvex::AppEngine::CSkinUIFactory factory{&log, &parser, host.skinWidget};
};

} // namespace SkinUITest
