// An editor that puts a painting widget of ours into the parent it is given:
// four coloured quarters, so that a capture shows where it sits. Shared by
// the headless picture case and its X11 twin, which compare with one fixture.
#pragma once

#include "PluginEditorDouble.h"

#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Support/OpaqueGraphicsBase.h"

#include <cairo.h>

#include <string>

namespace OrvexTest
{

class CQuarterGraphics final : public COpaqueGraphicsBase
{
public:
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        // The context arrives as an untyped pointer looked up by id; when it is null the widget
        // stays unpainted.
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        const double halfWidth = m_size.width / 2;
        const double halfHeight = m_size.height / 2;
        const double colours[4][3] = {{0.8, 0.1, 0.1}, {0.1, 0.7, 0.2}, {0.1, 0.2, 0.9}, {0.9, 0.8, 0.1}};
        // Save and restore keep the last quarter's source colour from leaking into whatever draws
        // next on the same context.
        cairo_save(context);
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            cairo_set_source_rgb(context, colours[quarter][0], colours[quarter][1], colours[quarter][2]);
            // The remainder picks the column and the quotient the row: at 160 by 90, quarter 2
            // (blue) starts at (0, 45), the bottom left, and is 80 by 45.
            cairo_rectangle(context, (quarter % 2) * halfWidth, (quarter / 2) * halfHeight, halfWidth, halfHeight);
            cairo_fill(context);
        }
        cairo_restore(context);
    }
};

class CQuarterWidget final : public Orvex::GUI::CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CQuarterGraphics m_graphics;
};

class CPaintingEditorDouble : public CPluginEditorDouble
{
public:
    CPaintingEditorDouble()
    {
        Resize(Orvex::Core::C2DSize(160, 90));
        // Both callbacks capture this, so they hold only while the object stays at its address. A
        // parent without a widget adapter gets no view, yet Open still reports success, since its
        // result depends on the counters alone.
        onOpen = [this](Platform::Windowing::WindowHandle parent) {
            if (Orvex::GUI::CWidgetBase* parentWidget = Orvex::GUI::GetWidgetAdapter(parent))
            {
                // The view takes the editor's size only here, so a later Resize does not reach it
                // until the next open.
                m_view.SetSize(GetSize());
                m_view.CreateChild(*parentWidget, false, false, 0);
            }
        };
        onClose = [this] {
            // The guard lets this run repeatedly: the window's Close and the destructor may both
            // get here.
            if (m_view.HasNativeHandle())
                m_view.DestroyNative();
        };
    }
    // Runs while m_view is still alive, as members are destroyed after this body. It bypasses
    // Close(), so closes does not change.
    ~CPaintingEditorDouble() override { onClose(); }

    Orvex::GUI::CWidget& GetView() { return m_view; }

private:
    CQuarterWidget m_view;
};

inline std::string PaintingEditorWindowReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/plugin-editor-window-quarters.png";
}

} // namespace OrvexTest
