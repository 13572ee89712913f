#pragma once

// The window controller as a skin builds it, shared by the headless and the
// X11 tests: an owner frame, a skin window owned by it with its controller
// in a real skin model ("x.visible", "x.modal", "x.h_position",
// "x.v_position"), and the skin's open list that opens it.
#include "EventModelFixture.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"
#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/Core/TReturnCommand.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowSystem.h"

#include <chrono>

namespace SkinBindingsTest
{

inline constexpr double kNoPosition = Orvex::AppEngine::CWindowController::kNoPosition;

struct CSkinWindowFixture
{
    // The window is made by the test (as the skin's open command would make
    // it, owned by the frame) and starts hidden, as with visible="false".
    CSkinWindowFixture()
    {
        owner.SetPosition(Orvex::Core::C2DPoint(40, 50));
        owner.SetSize(Orvex::Core::C2DSize(300, 200));
        EXPECT_TRUE(owner.Create({}));
        window.SetFlags(Orvex::GUI::CWindow::kClosable | Orvex::GUI::CWindow::kOverlapped);
        window.SetSize(Orvex::Core::C2DSize(200, 100));
        window.SetHideOnClose(true);
        window.Show(false);
        EXPECT_TRUE(window.Create(owner.GetNativeHandle()));
        models.Reference({"x.visible", "x.modal", "x.h_position", "x.v_position", "x.focus", "x.opacity", "x.title"});
        controller = elements.ExposeWindow(&window);
    }
    ~CSkinWindowFixture()
    {
        models.model.Clear();
        Drain();
    }

    // Runs the skin's open list, as the skin does when its window exists.
    void OpenSkin()
    {
        skinList.AddCommand(new Orvex::Core::TReturnCommand<Orvex::AppEngine::CWindowController, bool>(
            controller, &Orvex::AppEngine::CWindowController::OnOpen));
        skinList.Execute();
    }
    // A write through the model, as a link or a script makes it.
    void Write(const char* id, double value)
    {
        auto* param = models.Find<Orvex::DataModel::ICaptureParam>(id);
        EXPECT_NE(param, nullptr) << id;
        if (param != nullptr)
            param->SetValue(value);
    }
    double Read(const char* id) { return models.Value(id); }
    Orvex::Core::C2DPoint WindowPosition() const { return Orvex::GUI::GetWindowPosition(window.GetNativeHandle()); }

    // Dispatches what the window system has queued.
    static void Drain()
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        Platform::Windowing::Message message;
        while (system.Peek(message, Platform::Windowing::PeekMode::Remove))
            system.Dispatch(message);
    }
    // Dispatches until the condition holds or the deadline passes; answers
    // the condition.
    template <typename F>
    static bool WaitUntil(F condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Drain();
        }
        return true;
    }
    // Where the window centres on its owner.
    Orvex::Core::C2DPoint CentredOnOwner() const
    {
        const Orvex::Core::C2DPoint ownerPosition = Orvex::GUI::GetWindowPosition(owner.GetNativeHandle());
        const Orvex::Core::C2DSize ownerSize = Orvex::GUI::GetWindowOuterSize(owner.GetNativeHandle());
        const Orvex::Core::C2DSize size = Orvex::GUI::GetWindowOuterSize(window.GetNativeHandle());
        return Orvex::Core::C2DPoint(ownerPosition.x + (ownerSize.width - size.width) / 2,
                                     ownerPosition.y + (ownerSize.height - size.height) / 2);
    }

    // The model is cleared first (above), as a skin's is, before the windows
    // go.
    CElementModelFixture elements;
    CModelFixture& models = elements.models;
    Orvex::GUI::CFrameWindow owner;
    Orvex::GUI::CGenericWindow window;
    Orvex::AppEngine::CWidgetOpenList skinList;
    Orvex::AppEngine::CWindowController* controller = nullptr;
};

} // namespace SkinBindingsTest
