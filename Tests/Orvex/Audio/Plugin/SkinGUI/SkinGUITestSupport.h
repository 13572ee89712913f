#pragma once

// Shared by the skin GUI tests: a GUI shown in a frame window of the headless
// back end, skin files in a temporary folder, and the boxes and dialogs shown.
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/IProxyValueUpdate.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <functional>
#include <memory>
#include <string>

namespace SkinGUITest
{

struct CCounter : Orvex::Core::ICommand
{
    void Execute() override
    {
        ++count;
        if (run)
            run();
    }
    int count = 0;
    std::function<void()> run;
};

// Remembers what SetProxiesActive told the model's proxies last.
struct CProxyFlag : Orvex::DataModel::IProxyValueUpdate
{
    void Update() override {}
    void SetUpdatesEnabled(bool enabled) override
    {
        active = enabled;
        ++calls;
    }
    bool active = true;
    int calls = 0;
};

// A skin of the given size with one parameter.
inline std::string SizedSkin(int width, int height)
{
    return "<SKIN width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"><PARAM id=\"p\"/></SKIN>";
}

struct CGUIFixture
{
    CGUIFixture()
    {
        namespace W = Platform::Windowing;
        W::IWindowBackend* backend = W::WindowSystem::Instance().Backend();
        boxes = dynamic_cast<W::HeadlessMessageBoxSink*>(&backend->MessageBoxes());
        dialogs = dynamic_cast<W::HeadlessFileDialogSink*>(&backend->FileDialogs());
        if (boxes != nullptr)
            boxes->Clear();
        if (dialogs != nullptr)
            dialogs->Clear();
        window.Create(W::WindowHandle());
        window.Show(true);
        gui->GetSkinWidget().GetLoadedChangedEvent().Connect(loads);
    }
    ~CGUIFixture()
    {
        gui.reset();
        HalvaneTests::DispatchPendingMessages();
        if (boxes != nullptr)
            boxes->Clear();
        if (dialogs != nullptr)
            dialogs->Clear();
    }
    std::uintptr_t Parent() const { return static_cast<std::uintptr_t>(window.GetNativeHandle().Value()); }
    std::string Write(const char* name, const std::string& text) { return folder.WriteFile(name, text); }
    // The GUI shows its own skin file, attached to the window.
    bool AttachWith(const std::string& skinText)
    {
        gui->SetPresetSkinPath(Write("skin.xml", skinText).c_str());
        const bool attached = gui->AttachToParent(Parent());
        HalvaneTests::DispatchPendingMessages();
        return attached;
    }
    // Watches the proxies flag of the document's model (set again after
    // every load, which clears the model).
    void WatchProxies()
    {
        auto* model = dynamic_cast<Orvex::AppEngine::CSkinModel*>(&gui->GetSkinWidget().GetDocument().GetModel());
        if (model != nullptr)
            model->AddProxy(&proxies);
    }
    template <typename T>
    T* Find(const char* id, const char* key = Orvex::Runtime::TTypeTraits<T>::GetGUID())
    {
        Orvex::Runtime::IDynamicObject* object =
            gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(key)) : nullptr;
    }
    std::size_t Boxes() const { return boxes != nullptr ? boxes->ShownCount() : 0; }

    Halvane::Testing::ScopedTempFolder folder;
    Platform::Windowing::HeadlessMessageBoxSink* boxes = nullptr;
    Platform::Windowing::HeadlessFileDialogSink* dialogs = nullptr;
    Orvex::GUI::CFrameWindow window;
    CCounter loads;
    CProxyFlag proxies;
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginSkinGUI> gui =
        std::make_unique<Orvex::Audio::Plugin::CAudioPluginSkinGUI>();
};

} // namespace SkinGUITest
