// Skin bindings: a pointer move, as the host window's adapter routes it, to
// a light widget whose position object feeds "<id>.mouse_position.x" / ".y"
// and "<id>.mouse_screen_position.x" / ".y", each read by a link, against
// the same move to a widget without them (the feature switched off) and
// against a plain callback on the move that writes the same four values
// (the peer a hand-written skin would use).
#include "AudioBenchRatio.h"

#include "Orvex/AppEngine/SkinBindings/WidgetEventExposure.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

const bool g_skinBindingsBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kHostClass = "HalvaneBenchSkinBindingsHost";
constexpr double kPixelScale = 2.0;

// A widget that draws nothing and takes the pointer, as a skin's
// transparent hot spots are.
class CLightBenchWidget final : public Orvex::GUI::CLightWidget
{
public:
    explicit CLightBenchWidget(const C2DPoint& position)
    {
        SetSize(C2DSize(200, 100));
        SetPosition(position);
    }
    using Orvex::GUI::CLightWidget::GetGraphics;
    Orvex::Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Orvex::Graphics::C2DEmptyGraphics m_graphics;
};

// Reads a parameter each time it changes, as a link to it does.
class CLinkedReader final : public Orvex::Core::ICommand
{
public:
    explicit CLinkedReader(const Orvex::DataModel::IConstCaptureParam& param) : m_param(param)
    {
        m_param.GetValueChangedEvent().Connect(*this);
    }
    ~CLinkedReader() override { m_param.GetValueChangedEvent().DisconnectAll(this); }
    CLinkedReader(const CLinkedReader&) = delete;
    CLinkedReader& operator=(const CLinkedReader&) = delete;
    void Execute() override { value = m_param.GetValue(); }

    double value = 0.0;

private:
    const Orvex::DataModel::IConstCaptureParam& m_param;
};

// The peer: one callback on the widget's move that computes and stores the
// four values itself.
class CPlainPositionCallback
{
public:
    explicit CPlainPositionCallback(Orvex::GUI::CLightWidget& widget)
        : m_widget(widget), m_handler(this, &CPlainPositionCallback::OnMove)
    {
        widget.GetMouseMoveEvent().Connect(m_handler);
    }
    ~CPlainPositionCallback() { m_widget.GetMouseMoveEvent().DisconnectAll(&m_handler); }
    CPlainPositionCallback(const CPlainPositionCallback&) = delete;
    CPlainPositionCallback& operator=(const CPlainPositionCallback&) = delete;

    double values[4] = {};

private:
    void OnMove(const C2DPoint& point)
    {
        values[0] = point.x / kPixelScale;
        values[1] = point.y / kPixelScale;
        const C2DPoint origin = Orvex::GUI::ClientToScreenPoint(m_widget.GetParentWidget()->GetNativeHandle(),
                                                                m_widget.GetOriginInParent());
        values[2] = static_cast<double>(origin.x) + point.x;
        values[3] = static_cast<double>(origin.y) + point.y;
    }

    Orvex::GUI::CLightWidget& m_widget;
    Orvex::Core::TArgCommand<CPlainPositionCallback, const C2DPoint&> m_handler;
};

// Three widgets side by side in a hosted root: one with the position
// objects and their links, one bare, one with the peer's callback.
class CPointerScene
{
public:
    CPointerScene()
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.RegisterWindowClass(W::WindowClass{kHostClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kHostClass;
        info.style = W::WS_VISIBLE;
        info.width = 700;
        info.height = 200;
        m_top = system.CreateWindow(info);
        m_root.SetSize(C2DSize(700, 200));
        for (Orvex::GUI::CLightWidget* widget : {&wrapped, &bare, &peer})
            m_root.AddChild(widget, false, nullptr);
        m_adapter = std::make_unique<Orvex::GUI::CLightWidgetAdapter>(&m_root, false);
        m_adapter->Create(*Orvex::GUI::GetWidgetAdapter(m_top));

        const char* const ids[] = {"w.mouse_position.x", "w.mouse_position.y", "w.mouse_screen_position.x",
                                   "w.mouse_screen_position.y"};
        for (const char* id : ids)
            m_model.GetRequiredObjects().AddExposedPattern(id);
        Orvex::AppEngine::ExposeWidgetMouseEvents(m_model, m_model.GetRequiredObjects(), "w", wrapped, kPixelScale);
        for (const char* id : ids)
        {
            Orvex::Runtime::IDynamicObject* object = m_model.GetObjectsDictionary().GetObject(id);
            auto* param = static_cast<Orvex::DataModel::IConstCaptureParam*>(
                object->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::IConstCaptureParam>::GetGUID()));
            m_links.push_back(std::make_unique<CLinkedReader>(*param));
        }
        m_peerCallback = std::make_unique<CPlainPositionCallback>(peer);

        // Two points apart on both axes over each widget, in the host's
        // client area: every move changes all four values.
        for (const CLightBenchWidget* widget : {&wrapped, &bare, &peer})
            for (int i = 0; i < 2; ++i)
            {
                const int x = widget->GetPosition().x + 20 + i;
                const int y = 30 + i;
                m_natives.push_back(std::make_unique<Orvex::GUI::CWin32NativeEvent>(
                    m_top, W::WM_MOUSEMOVE, 0, static_cast<W::LParam>(x | (y << 16))));
                m_moves.push_back(std::make_unique<Orvex::GUI::CWin32MouseEvent>(*m_natives.back()));
            }
        for (Orvex::GUI::CLightWidget* widget : {&wrapped, &bare, &peer})
            Move(*widget);
    }
    ~CPointerScene()
    {
        m_links.clear();
        m_peerCallback.reset();
        m_model.Clear();
        m_adapter.reset();
        m_root.RemoveAllChildren();
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.DestroyWindow(m_top);
        W::Message message;
        while (system.Peek(message, W::PeekMode::Remove))
            system.Dispatch(message);
        system.UnregisterWindowClass(kHostClass);
    }
    CPointerScene(const CPointerScene&) = delete;
    CPointerScene& operator=(const CPointerScene&) = delete;

    void Move(const Orvex::GUI::CLightWidget& widget)
    {
        m_next ^= 1U;
        const std::size_t first = &widget == &wrapped ? 0 : &widget == &bare ? 2 : 4;
        m_adapter->GetMouseTarget().OnMouseMove(*m_moves[first + m_next]);
    }
    double Read() const { return m_links[3]->value + m_peerCallback->values[3]; }

    CLightBenchWidget wrapped{C2DPoint(0, 0)};
    CLightBenchWidget bare{C2DPoint(220, 0)};
    CLightBenchWidget peer{C2DPoint(440, 0)};

private:
    W::WindowHandle m_top;
    CLightBenchWidget m_root{C2DPoint(0, 0)};
    std::unique_ptr<Orvex::GUI::CLightWidgetAdapter> m_adapter;
    Orvex::AppEngine::CSkinModel m_model{nullptr, nullptr};
    std::vector<std::unique_ptr<CLinkedReader>> m_links;
    std::unique_ptr<CPlainPositionCallback> m_peerCallback;
    std::vector<std::unique_ptr<Orvex::GUI::CWin32NativeEvent>> m_natives;
    std::vector<std::unique_ptr<Orvex::GUI::CWin32MouseEvent>> m_moves;
    unsigned m_next = 0;
};

// ratio: the move feeding the four linked position objects over the same
// move of a widget without them (at most 2).
void BM_PointerMovePositionObjectsAgainstBareMove(benchmark::State& state)
{
    CPointerScene scene;
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { scene.Move(scene.wrapped); }, [&] { scene.Move(scene.bare); });
    benchmark::DoNotOptimize(scene.Read());
}
BENCHMARK(BM_PointerMovePositionObjectsAgainstBareMove);

// ratio: the same move against the peer's plain callback writing the four
// values.
void BM_PointerMovePositionObjectsAgainstPlainCallback(benchmark::State& state)
{
    CPointerScene scene;
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { scene.Move(scene.wrapped); }, [&] { scene.Move(scene.peer); });
    benchmark::DoNotOptimize(scene.Read());
}
BENCHMARK(BM_PointerMovePositionObjectsAgainstPlainCallback);

} // namespace
