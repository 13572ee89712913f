#pragma once

// The generated skin of the skin UI builder's benchmarks, about 500
// elements: rows, columns and a table of WIDGET, IMAGE, TEXT and svg
// elements, parameters linked to the widgets' ids. Its controls form puts
// knobs, sliders and meters bound to those parameters in place of about half
// of the elements, the layout otherwise the same. The pictures the skin
// names are written into its folder by WriteGeneratedSkinPictures.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace OrvexBench
{

namespace GeneratedSkinUI
{

constexpr int kRows = 36;      // nine elements each
constexpr int kTableRows = 25; // four elements each
constexpr int kLinkedIds = 36; // a parameter and its link each
constexpr int kKnobFrames = 11;
constexpr int kMeterFrames = 11;

// The elements of either form, for the counting handlers of the bare parse.
const char* const kElementNames[] = {"SKIN",
                                     "PARAM",
                                     "PARAM_LINK",
                                     "COLUMN",
                                     "ROW",
                                     "WIDGET",
                                     "IMAGE",
                                     "TEXT",
                                     "svg",
                                     "rect",
                                     "TABLE",
                                     "TABLE_ROW",
                                     "IMAGE_PARAM_KNOB",
                                     "IMAGE_PARAM_SLIDER",
                                     "IMAGE_PARAM_METER"};

// A control bound to parameter p<i> (one of the linked parameters).
inline std::string Control(const char* element, int i, const char* rest)
{
    return std::string("<") + element + R"( param_id="p)" + std::to_string(i % kLinkedIds) + "\" " + rest + "/>";
}

inline std::string Knob(int i)
{
    return Control("IMAGE_PARAM_KNOB", i, R"(image="knob.png" images_count="11")");
}
inline std::string Slider(int i)
{
    return Control("IMAGE_PARAM_SLIDER", i,
                   R"(orientation="horizontal" image="track.png" image_selected="track_on.png" )"
                   R"(thumb_image="thumb.png")");
}
inline std::string Meter(int i)
{
    return Control("IMAGE_PARAM_METER", i, R"(image="meter.png" images_count="11")");
}

// Per row, the controls form has a knob in place of the IMAGE, a meter and a
// slider in place of the svg and its rect, a slider in place of the TEXT
// every other row, and a knob and a meter in place of the small column's
// two WIDGETs; per table row, a slider and a knob in place of the second
// TEXT and the WIDGET.
inline std::string GeneratedSkin(bool controls = false)
{
    std::string skin = R"(<SKIN width="800" height="600" background_color="#202428" text_color="#e0e0e0">)";
    for (int i = 0; i < kLinkedIds; ++i)
    {
        const std::string n = std::to_string(i);
        skin += R"(<PARAM id="p)" + n + R"(" min="0" max="1" default="1"/>)";
        skin += R"(<PARAM_LINK from="p)" + n + R"(" to="w)" + n + (i % 2 == 0 ? ".visible" : ".opacity") + R"("/>)";
    }
    skin += R"(<COLUMN spacing="2" margin="4">)";
    for (int i = 0; i < kRows; ++i)
    {
        const std::string n = std::to_string(i);
        skin += R"(<ROW spacing="3"><WIDGET id="w)" + n + R"(" width="20" height="10" background_color="#)" +
                (i % 2 == 0 ? "c04040" : "4060c0") + R"(" opacity="80%"/>)";
        if (controls)
        {
            skin += Knob(i);
            skin += i % 2 == 0 ? Slider(i + 1) : R"(<TEXT value="Row )" + n + R"(" width="70" text_h_align="left"/>)";
            skin += Meter(i + 2) + Slider(i + 3);
            skin += "<COLUMN>" + Knob(i + 4) + Meter(i + 5) + "</COLUMN></ROW>";
            continue;
        }
        skin += R"(<IMAGE image="tile.png" repeat="true" width="40" height="10"/>)";
        skin += R"(<TEXT value="Row )" + n + R"(" width="70" text_h_align="left"/>)";
        skin += R"(<svg viewBox="0 0 10 10" width="10" height="10"><rect x="1" y="1" width="8" height="8" )"
                R"(fill="currentColor"/></svg>)";
        skin += R"(<COLUMN><WIDGET width="8" height="4" background_color="#80c080"/>)"
                R"(<WIDGET width="8" height="4" background_color="#c0c080"/></COLUMN></ROW>)";
    }
    skin += R"(<TABLE spacing="4" v_spacing="1">)";
    for (int i = 0; i < kTableRows; ++i)
    {
        const std::string n = std::to_string(i);
        skin += R"(<TABLE_ROW><TEXT value="Name )" + n + R"(" width="70" text_h_align="left"/>)";
        if (controls)
        {
            skin += Slider(i) + Knob(i + 1) + "</TABLE_ROW>";
            continue;
        }
        skin += R"(<TEXT value=")" + n + R"(" width="40" text_h_align="right"/>)";
        skin += R"(<WIDGET width="10" height="10" background_color="#a0a0a0"/></TABLE_ROW>)";
    }
    return skin + "</TABLE></COLUMN></SKIN>";
}

// A width x height PNG drawn by `draw` (cairo's own drawing).
template <typename TDraw>
void WritePicture(const std::string& path, cairo_format_t format, int width, int height, TDraw draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_t* context = cairo_create(surface);
    draw(context);
    cairo_destroy(context);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

inline void WriteTile(const std::string& path)
{
    WritePicture(path, CAIRO_FORMAT_RGB24, 8, 8, [](cairo_t* context) {
        cairo_set_source_rgb(context, 0.4, 0.4, 0.5);
        cairo_paint(context);
        cairo_set_source_rgb(context, 0.8, 0.8, 0.8);
        cairo_rectangle(context, 0, 0, 4, 4);
        cairo_rectangle(context, 4, 4, 4, 4);
        cairo_fill(context);
    });
}

// The tile, and the controls' pictures: a knob strip of 10 x 10 frames, a
// 40 x 6 track (plain and filled), a 6 x 10 thumb and a meter strip of
// 10 x 10 frames, each frame filled in proportion to its index.
inline void WriteGeneratedSkinPictures(const std::string& folder)
{
    WriteTile(folder + "/tile.png");
    const auto strip = [](int frames) {
        return [frames](cairo_t* context) {
            for (int frame = 0; frame < frames; ++frame)
            {
                cairo_set_source_rgba(context, 0.3, 0.3, 0.35, 1.0);
                cairo_rectangle(context, 0, frame * 10, 10, 10);
                cairo_fill(context);
                cairo_set_source_rgba(context, 0.9, 0.6, 0.2, 1.0);
                cairo_rectangle(context, 1, frame * 10 + 9 - 8.0 * frame / (frames - 1), 8, 8.0 * frame / (frames - 1));
                cairo_fill(context);
            }
        };
    };
    WritePicture(folder + "/knob.png", CAIRO_FORMAT_ARGB32, 10, 10 * kKnobFrames, strip(kKnobFrames));
    WritePicture(folder + "/meter.png", CAIRO_FORMAT_ARGB32, 10, 10 * kMeterFrames, strip(kMeterFrames));
    for (const auto& track : {std::make_pair("/track.png", 0.3), std::make_pair("/track_on.png", 0.8)})
        WritePicture(folder + track.first, CAIRO_FORMAT_ARGB32, 40, 6, [&track](cairo_t* context) {
            cairo_set_source_rgba(context, track.second, track.second, 0.9, 1.0);
            cairo_rectangle(context, 0, 1, 40, 4);
            cairo_fill(context);
        });
    WritePicture(folder + "/thumb.png", CAIRO_FORMAT_ARGB32, 6, 10, [](cairo_t* context) {
        cairo_set_source_rgba(context, 0.9, 0.9, 0.9, 1.0);
        cairo_rectangle(context, 0, 0, 6, 10);
        cairo_fill(context);
    });
}

} // namespace GeneratedSkinUI

} // namespace OrvexBench
