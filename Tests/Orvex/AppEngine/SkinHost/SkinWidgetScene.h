#pragma once

// The skin widget's picture case, shared by the headless and the X11 tests:
// a skin with a background, an image (a picture the scene writes) and a
// sub-skin, in a frame window, whose sub-skin can be given another file.
#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/AppEngine/SkinHost/CGUISubSkinLightWidget.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Support/ScopedTempFolder.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace SkinHostTest
{

// The reference pictures: before and after the sub-skin's source changed.
inline std::string SkinWidgetReference(bool changedSource)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/SkinHost/" +
           (changedSource ? "skin-widget-changed-source.png" : "skin-widget.png");
}

class CSkinWidgetScene
{
public:
    ~CSkinWidgetScene() { widget.reset(); }

    // The window and the skin, shown.
    bool Create()
    {
        if (!WritePicture(folder / "picture.png"))
            return false;
        folder.WriteFile("a.xml", R"(<SKIN width="30" height="24" background_color="#3060a0"/>)");
        folder.WriteFile("b.xml", R"(<SKIN width="30" height="24" background_color="#a06030"/>)");
        const std::string top = folder.WriteFile("top.xml", R"(<SKIN width="90" height="70" background_color="#20c040">
  <IMAGE image="picture.png"/>
  <VELUM_WIDGET id="sub" src="a.xml"/>
</SKIN>)");
        if (!frame.Create({}) || !widget->LoadSkinFile(top.c_str(), 1.0) || !widget->CreateInWindow(frame))
            return false;
        frame.Show(true);
        subSkin = Find(*widget->GetRootLightWidget());
        return subSkin != nullptr;
    }
    // The sub-skin's file becomes the other one (reloaded on the GUI thread).
    void ChangeSource() { subSkin->SetSrc("b.xml"); }
    Platform::Windowing::WindowHandle Window() const { return widget->GetNativeHandle(); }

    Halvane::Testing::ScopedTempFolder folder;
    Orvex::GUI::CFrameWindow frame;
    std::unique_ptr<Orvex::AppEngine::CGUISkinWidget> widget = std::make_unique<Orvex::AppEngine::CGUISkinWidget>();
    Orvex::AppEngine::CGUISubSkinLightWidget* subSkin = nullptr;

private:
    // 24 by 16: red left, white right, a black bar across the middle.
    static bool WritePicture(const std::string& path)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 24, 16);
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, 1, 0, 0);
        cairo_rectangle(context, 0, 0, 12, 16);
        cairo_fill(context);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_rectangle(context, 12, 0, 12, 16);
        cairo_fill(context);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_rectangle(context, 0, 6, 24, 4);
        cairo_fill(context);
        cairo_destroy(context);
        const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return written;
    }
    static Orvex::AppEngine::CGUISubSkinLightWidget* Find(Orvex::GUI::ILightWidget& widget)
    {
        for (std::size_t i = 0; i < widget.GetChildCount(); ++i)
        {
            Orvex::GUI::ILightWidget* child = widget.GetChildAt(i);
            if (auto* found = dynamic_cast<Orvex::AppEngine::CGUISubSkinLightWidget*>(child))
                return found;
            if (auto* below = Find(*child))
                return below;
        }
        return nullptr;
    }
};

} // namespace SkinHostTest
