// The image control that the skin controls' picture tests drive: a light
// widget whose pushable state picks one of five pictures, pushed while the
// left button is down on it, as the image buttons of the skin are. Shared by
// the headless and the X11 tests.
#pragma once

#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/Graphics/CDIBBitmap.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <array>
#include <cstdint>
#include <memory>

namespace OrvexTest
{

constexpr int kStatePictureWidth = 24;
constexpr int kStatePictureHeight = 16;

// An opaque picture per state whose every pixel tells the state and its
// place, so a wrong picture or a shifted one shows.
inline std::unique_ptr<Orvex::Graphics::CDIBBitmap> StatePicture(int state)
{
    return CatalogPicture(Orvex::Core::C2DSize(kStatePictureWidth, kStatePictureHeight), [state](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(40 + state * 50) << 16 |
               static_cast<std::uint32_t>(x * 10) << 8 | static_cast<std::uint32_t>(y * 15);
    });
}

class CPushableImageControl final : public Orvex::GUI::CLightWidget
{
public:
    CPushableImageControl() : m_state(*this), m_graphics(m_state), m_handler(*this)
    {
        for (int state = 0; state < Orvex::DataModel::GUIWidgets::CPushableImageWidgetGraphics::kStateCount; ++state)
        {
            m_pictures[static_cast<std::size_t>(state)] = StatePicture(state);
            m_graphics.SetImage(state, *m_pictures[static_cast<std::size_t>(state)], nullptr);
        }
        m_graphics.UpdateSize();
        ConnectGraphicsEvents();
    }
    ~CPushableImageControl() override { DisconnectGraphicsEvents(); }

    Orvex::DataModel::GUIWidgets::CPushableWidgetState& GetState() { return m_state; }
    Orvex::DataModel::GUIWidgets::CPushableImageWidgetGraphics& GetImageGraphics() { return m_graphics; }
    const Orvex::Graphics::CDIBBitmap& Picture(int state) const { return *m_pictures[static_cast<std::size_t>(state)]; }

    using CLightWidget::GetGraphics;
    Orvex::Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    Orvex::GUI::IMouseTarget& GetMouseHandler() override { return m_handler; }

private:
    class CPushHandler final : public Orvex::GUI::CMouseTarget
    {
    public:
        explicit CPushHandler(CPushableImageControl& owner)
            : CMouseTarget(&owner.CLightWidget::GetMouseHandler()), m_owner(owner)
        {
        }
        void OnLeftButtonDown(const Orvex::GUI::IMouseEvent& event) override
        {
            m_owner.m_state.SetPushed(true);
            CMouseTarget::OnLeftButtonDown(event);
        }
        void OnLeftButtonUp(const Orvex::GUI::IMouseEvent& event) override
        {
            m_owner.m_state.SetPushed(false);
            CMouseTarget::OnLeftButtonUp(event);
        }

    private:
        CPushableImageControl& m_owner;
    };

    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 5> m_pictures;
    Orvex::DataModel::GUIWidgets::CPushableWidgetState m_state;
    Orvex::DataModel::GUIWidgets::CPushableImageWidgetGraphics m_graphics;
    CPushHandler m_handler;
};

} // namespace OrvexTest
