#pragma once

// Skins of the native control elements shown in the test host's window, and
// the gestures a user makes on them, the same on either back end.
#include "../ModelFactory/ModelObjectAccess.h"
#include "ShownSkinSupport.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/WindowSystem.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SkinUITest
{

// The model objects the control skins bind: a 0..1 parameter "level", a
// 0..1 parameter "gain" shown with two decimals, a string "name" and an
// action "hello" that shows a message box.
constexpr const char* kNativeControlsModel = R"(<PARAM id="level" min="0" max="1" default="0"/>
    <PARAM id="gain" min="0" max="1" default="0"/>
    <STRING id="name" default=""/>
    <ACTION id="hello" name="Hello" type="DisplayMessageBox" title="Controls" message="pressed"/>)";

// The five controls in a column, each with its own id.
constexpr const char* kFiveControls = R"(<COLUMN spacing="4">
      <SYSTEM_ACTION_BUTTON id="button" action_id="hello"/>
      <SYSTEM_PARAM_CHECKBOX id="check" param_id="level"/>
      <SYSTEM_PARAM_DROPDOWN_LIST id="list" param_id="level" positions_count="5" value_format=".2"/>
      <TEXT_EDIT_BOX id="edit" string_id="name" width="120"/>
      <PARAM_TEXT_EDIT_BOX id="value" param_id="gain" value_format=".2" width="120"/>
    </COLUMN>)";

// Runs the action at each notification of the event while it lives.
class CEventProbe final : public Orvex::Core::ICommand
{
public:
    CEventProbe(Orvex::Core::IEventProvider& event, std::function<void()> action)
        : m_event(event), m_action(std::move(action))
    {
        m_event.Connect(this);
    }
    ~CEventProbe() override { m_event.DisconnectAll(this); }
    CEventProbe(const CEventProbe&) = delete;
    CEventProbe& operator=(const CEventProbe&) = delete;
    void Execute() override { m_action(); }

private:
    Orvex::Core::IEventProvider& m_event;
    std::function<void()> m_action;
};

// The gestures on a model object as a host recording automation sees them:
// "begin", each new value as its text, "end".
class CCaptureLog
{
public:
    template <typename TObject>
    explicit CCaptureLog(TObject& object)
        : m_begin(object.GetBeginCaptureEvent(), [this] { entries.emplace_back("begin"); }),
          m_end(object.GetEndCaptureEvent(), [this] { entries.emplace_back("end"); }),
          m_value(object.GetValueChangedEvent(),
                  [this, &object] { entries.push_back(ModelFactoryTest::TextOf(object)); })
    {
    }

    std::vector<std::string> entries;

private:
    CEventProbe m_begin;
    CEventProbe m_end;
    CEventProbe m_value;
};

// The five controls on a plain background, as a picture: the headless
// capture is Tests/Data/Graphics/native-controls.png.
inline std::string FiveControlsSkin()
{
    return std::string(R"(<SKIN background_color="#d8dce4" text_color="#202020" font_size="12">)") +
           kNativeControlsModel + R"(<COLUMN margin="6">)" + kFiveControls + "</COLUMN></SKIN>";
}

inline std::string FiveControlsReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/native-controls.png";
}

struct CNativeControlsFixture : CSkinUIFixture
{
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();

    ~CNativeControlsFixture() { system.SetFocus({}); }

    // The controls shown in the host's window over the model objects.
    bool Show(const std::string& controls) { return ShowDocument(kNativeControlsModel + controls); }
    // A skin of that content shown in the host's window.
    bool ShowDocument(const std::string& content) { return ShowSkin(*this, "<SKIN>" + content + "</SKIN>"); }

    // The index-th native widget of type T the skin made, in document order.
    template <typename T>
    T* Native(int index = 0)
    {
        for (const auto& widget : host.skinUI->nativeWidgets)
            if (auto* found = dynamic_cast<T*>(widget.get()); found != nullptr && index-- == 0)
                return found;
        return nullptr;
    }
    template <typename T>
    T* Find(const char* id)
    {
        return ModelFactoryTest::Find<T>(host.model, id, Orvex::Runtime::TTypeTraits<T>::GetGUID());
    }
    Orvex::DataModel::ICaptureParam* Param(const char* id) { return Find<Orvex::DataModel::ICaptureParam>(id); }
    Orvex::DataModel::ICaptureString* String(const char* id) { return Find<Orvex::DataModel::ICaptureString>(id); }

    // A point of the widget in screen coordinates.
    Platform::Windowing::Point ScreenPoint(const Orvex::GUI::IWidget& widget, int x, int y) const
    {
        Platform::Windowing::Point point{x, y};
        system.ClientToScreen(widget.GetNativeHandle(), point);
        return point;
    }
    void Pump() { HalvaneTests::DispatchPendingMessages(); }
    void Key(Platform::Windowing::VirtualKey key)
    {
        Platform::Windowing::KeyInput input;
        input.key = key;
        for (const bool down : {true, false})
        {
            input.down = down;
            system.InputKey(input);
        }
        Pump();
    }
    // Characters typed with a US layout (digits, '.', small letters).
    void Type(const std::u16string& text)
    {
        for (const char16_t unit : text)
        {
            Platform::Windowing::KeyInput input;
            input.key = static_cast<Platform::Windowing::VirtualKey>(
                unit >= u'a' && unit <= u'z' ? unit - u'a' + 'A' : (unit == u'.' ? 0xBE : unit));
            input.text = std::u16string(1, unit);
            input.hasText = true;
            system.InputKey(input);
            input.down = false;
            input.hasText = false;
            input.text.clear();
            system.InputKey(input);
        }
        Pump();
    }
    void Click(Platform::Windowing::Point screen, std::uint32_t timeMs = 1000)
    {
        system.InputPointerMove(screen, timeMs);
        for (const bool down : {true, false})
            system.InputPointerButton(screen, Platform::Windowing::PointerButton::Left, down, timeMs);
        Pump();
    }
    // Drops the list with a click on it, then clicks the entry of the given
    // row on the dropped list, whose rows are its client height shared out.
    void Pick(const Orvex::GUI::IWidget& list, int entry, int entries)
    {
        Click(ScreenPoint(list, 10, list.GetSize().height / 2));
        const Platform::Windowing::WindowHandle dropped = system.GetCapture();
        Platform::Windowing::Rect rect;
        Platform::Windowing::Rect client;
        if (!system.GetWindowRect(dropped, rect) || !system.GetClientRect(dropped, client))
            return;
        const int row = client.Height() / (entries > 0 ? entries : 1);
        Click(Platform::Windowing::Point{rect.left + 10, rect.top + 1 + entry * row + row / 2}, 3000);
    }
};

} // namespace SkinUITest
