#pragma once

// Shared by the skin host tests: commands that count or run what a case
// gives them, and a skin widget shown in a window of the headless back end.
#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace SkinHostTest
{

struct CCounter : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// Runs the case's function; the second one runs when the command is deleted.
class CLambdaCommand : public Orvex::Core::ICommand
{
public:
    explicit CLambdaCommand(std::function<void()> run, std::function<void()> gone = nullptr)
        : m_run(std::move(run)), m_gone(std::move(gone))
    {
    }
    ~CLambdaCommand() override
    {
        if (m_gone)
            m_gone();
    }
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
    std::function<void()> m_gone;
};

// An undo history that records its steps and can be told it is restoring.
struct CRecordingHistory : Orvex::Serialization::IHistoryManager
{
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override {}
    void StoreState() override { ++steps; }
    void UpdateCurrentState() override {}
    void Clear() override {}
    bool IsRestoring() const override { return restoring; }
    Orvex::Core::IEventProvider& GetRedoStateChangedEvent() override { return changed; }
    Orvex::Core::IEventProvider& GetUndoStateChangedEvent() override { return changed; }
    int steps = 0;
    bool restoring = false;
    Orvex::Core::CEventProvider changed;
};

// The skin's state changed, reported on another thread as a model worker
// reports it; returns once the report is made.
inline void ReportStateChangeFromAThread(Orvex::AppEngine::CGUISkinWidget& widget)
{
    std::thread other([&] { widget.GetStateChangedRelay().Execute(); });
    other.join();
}

// A skin widget, the window it is shown in, a temporary folder for skin
// files and the message boxes shown meanwhile.
struct CSkinWidgetFixture
{
    CSkinWidgetFixture()
    {
        namespace W = Platform::Windowing;
        sink = dynamic_cast<W::HeadlessMessageBoxSink*>(&W::WindowSystem::Instance().Backend()->MessageBoxes());
        if (sink != nullptr)
            sink->Clear();
    }
    ~CSkinWidgetFixture()
    {
        widget.reset();
        if (sink != nullptr)
            sink->Clear();
    }
    // The window and the widget's own, shown, their messages dispatched.
    bool Show()
    {
        if (!window.HasNativeHandle() && !window.Create({}))
            return false;
        if (!widget->HasNativeHandle() && !widget->CreateInWindow(window))
            return false;
        window.Show(true);
        HalvaneTests::DispatchPendingMessages();
        return true;
    }
    std::string Write(const char* name, const std::string& text) { return folder.WriteFile(name, text); }
    std::size_t Boxes() const { return sink != nullptr ? sink->ShownCount() : 0; }

    template <typename T>
    T* Find(Orvex::AppEngine::ISkinModel& model, const char* id,
            const char* key = Orvex::Runtime::TTypeTraits<T>::GetGUID())
    {
        Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(key)) : nullptr;
    }
    template <typename T>
    T* Find(const char* id)
    {
        return Find<T>(widget->GetDocument().GetModel(), id);
    }
    Orvex::DataModel::ICaptureParam* Param(const char* id) { return Find<Orvex::DataModel::ICaptureParam>(id); }
    // A left click at the point of the widget's client area.
    void Click(int x, int y, bool right = false)
    {
        namespace W = Platform::Windowing;
        W::WindowSystem& system = W::WindowSystem::Instance();
        W::Point point{x, y};
        system.ClientToScreen(widget->GetNativeHandle(), point);
        system.InputPointerMove(point, m_time);
        const W::PointerButton button = right ? W::PointerButton::Right : W::PointerButton::Left;
        system.InputPointerButton(point, button, true, m_time += 10);
        system.InputPointerButton(point, button, false, m_time += 10);
        // Far apart in time: no click makes a double click with the last.
        m_time += 1000;
        HalvaneTests::DispatchPendingMessages();
    }

    Halvane::Testing::ScopedTempFolder folder;
    Platform::Windowing::HeadlessMessageBoxSink* sink = nullptr;
    Orvex::GUI::CGenericWindow window;
    std::unique_ptr<Orvex::AppEngine::CGUISkinWidget> widget = std::make_unique<Orvex::AppEngine::CGUISkinWidget>();

private:
    std::uint32_t m_time = 1000;
};

} // namespace SkinHostTest
