#pragma once

#include "Orvex/Core/CRGBColor.h"

#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::Graphics
{
class IGraphicResourcesManager;
class ISharedBitmap;
} // namespace Orvex::Graphics

namespace Orvex::GUI
{
class ICursor;
class IResourcesManager;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

class CSkinParser;

// The keyword readers of skin attributes: what a keyword, a colour, an
// opacity, a cursor or an image file in markup turns into. Keywords compare
// exactly (case-sensitive); an unknown one gives the reader's default.
// Stateless; the cursor and image readers go to the resources given.
namespace SkinVocabulary
{

// Alignment codes: horizontal 0 left, 1 center, 2 right; vertical 0 top,
// 1 center, 2 bottom.
constexpr int kAlignStart = 0;
constexpr int kAlignCenter = 1;
constexpr int kAlignEnd = 2;

// "left" 0, "right" 2, anything else (also null) `otherwise`.
int ReadHAlign(const char* text, int otherwise);
// "top" 0, "bottom" 2, anything else (also null) `otherwise`.
int ReadVAlign(const char* text, int otherwise);

// Present and not empty.
bool HasValue(const Containers::IConstNamedAttributes& attributes, const char* name);
// A colour attribute that is present and not empty: true with the colour
// it gives (black when it holds no '#'). False otherwise, the colour kept.
bool ReadColor(const Containers::IConstNamedAttributes& attributes, const char* name, Core::CRGBColor& color);

// An opacity text: with a '%' a percentage (100 when unreadable) times 0.01,
// else a fraction (1 when unreadable), clamped to 0..1 (NaN gives 1). False,
// and the value untouched, for a null or empty text.
bool ReadOpacity(const char* text, double& opacity);

// The compositing operator of a "blend_mode" keyword, as cairo numbers its
// operators; null or unknown gives 2 (source over).
constexpr int kDefaultBlendMode = 2;
int ParseBlendMode(const char* text);

// Pen styles of grids and curves: "dash" 1, "dot" 2, "dash_dot" 3,
// "dash_dot_dot" 4, else 0 (solid).
int ReadPenStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
// Curve graph styles: "bargraph" 1, "filled" 2, else 0 (line).
int ReadGraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
// 3D surfaces, attribute prefix + "draw_style" (prefix may be null):
// "points" 0, "wireframe" 1, else 2 (solid).
int ReadDrawStyle(const Containers::IConstNamedAttributes& attributes, const char* prefix);

// The system cursor kind of the word after "system::" (the window layer's
// shapes, and GUI::kOpenHandCursorKind for "open_hand"); -1 for an unknown word.
int SystemCursorKind(const char* word);
// The "cursor" attribute, read as a path against the parser's folder: a
// system cursor when the text holds "system::", else a cursor file from the
// resources. Null (the widget keeps its default cursor) when absent or
// empty, and, with a warning to the log (may be null), for an unknown
// system word or a file that does not load. The caller owns the result.
GUI::ICursor* ReadCursor(const Containers::IConstNamedAttributes& attributes, CSkinParser* parser,
                         GUI::IResourcesManager& resources, Core::IMessageLog* log);

// Where the picture of an image attribute and its masks come from. Empty
// paths: none.
struct SImageFiles
{
    std::string image;
    std::string mask;
    std::string mouseMask;
    // "image_scaling", times the element's pixel scale when loading.
    double imageScaling = 1.0;
    // "opaque_mouse_mask": no mouse mask at all.
    bool opaqueMouseMask = false;
};

// The image attribute named by the joined parts, resolved by the parser
// against the document's folder, with its mask files found next to it:
// "<image>_mask" unless "ignore_mask_files" or "ignore_mask_file" is true,
// or the picture is a ".png" or ".svg" (exact case) and "ignore_mask_file"
// is not explicitly false; "<image>_mouse_mask" unless "ignore_mask_files"
// or "ignore_mouse_mask_file" is true. A mask is found only when its own
// attribute names it or its file exists.
SImageFiles ResolveImageFiles(CSkinParser& parser, const Containers::IConstNamedAttributes& attributes,
                              const std::vector<const char*>& nameParts);

// The picture (with its mask as alpha) at pixelScale times the image
// scaling, and its mouse mask, white where the mouse hits: the mouse-mask
// file when there is one, else what the picture covers; none with an
// opaque mouse mask. Each new
// and owned by the caller, null when none. Answers 1 when the picture
// carries its own alpha, else 0.
int LoadImageFiles(Graphics::IGraphicResourcesManager& resources, const SImageFiles& files, double pixelScale,
                   Graphics::ISharedBitmap*& image, Graphics::ISharedBitmap*& mouseMask);

} // namespace SkinVocabulary

} // namespace Orvex::AppEngine
