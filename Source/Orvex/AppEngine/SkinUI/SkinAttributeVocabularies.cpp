/*
 * Turns skin attribute text into the codes, colours, cursors and bitmaps that widgets use. Keyword
 * readers share one table search and differ in their table and in the value they fall back to.
 * Images take two steps: ResolveImageFiles settles the paths and options without loading a
 * picture, then LoadImageFiles turns that result into bitmaps at a given scale. Nothing is kept
 * between calls, and unusable input ends in a default, an empty path or null rather than an
 * exception thrown here.
 */
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/GUI/IResourcesManager.h"
#include "Orvex/Graphics/IGraphicResourcesManager.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Orvex::AppEngine::SkinVocabulary
{

namespace
{

// One row of a keyword table: the exact spelling in markup and the code it yields.
struct SKeyword
{
    const char* text;
    int code;
};

// Linear search that returns at the first match. The row count N is deduced from the array, so a
// table can grow without a separate count to update. Null is answered before the loop because
// strcmp must not receive it.
template <std::size_t N>
int Lookup(const SKeyword (&table)[N], const char* text, int otherwise)
{
    if (text == nullptr)
        return otherwise;
    for (const SKeyword& entry : table)
    {
        if (std::strcmp(entry.text, text) == 0)
            return entry.code;
    }
    return otherwise;
}

bool IsOn(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return attributes.IsTrue(name);
}

// Takes ownership of a new[] string and frees it on return, so the argument must not be used
// afterwards. Null becomes an empty string, which the callers read as "no file".
std::string Take(char* path)
{
    const std::unique_ptr<char[]> owned(path);
    return owned != nullptr ? std::string(owned.get()) : std::string();
}

} // namespace

int ReadHAlign(const char* text, int otherwise)
{
    // "center" has no row, so it yields `otherwise` just as an unknown word does; a caller that
    // wants centring as the fallback passes kAlignCenter.
    static const SKeyword kTable[] = {{"left", kAlignStart}, {"right", kAlignEnd}};
    return Lookup(kTable, text, otherwise);
}

int ReadVAlign(const char* text, int otherwise)
{
    static const SKeyword kTable[] = {{"top", kAlignStart}, {"bottom", kAlignEnd}};
    return Lookup(kTable, text, otherwise);
}

bool HasValue(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetAttribute(name);
    return value != nullptr && value[0] != '\0';
}

bool ReadColor(const Containers::IConstNamedAttributes& attributes, const char* name, Core::CRGBColor& color)
{
    // Tested first so that an absent or empty attribute leaves the caller's colour alone instead
    // of overwriting it with the default.
    if (!HasValue(attributes, name))
        return false;
    color = attributes.GetColorValue(name, Core::CRGBColor());
    return true;
}

bool ReadOpacity(const char* text, double& opacity)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    const bool percent = std::strchr(text, '%') != nullptr;
    // The preset is in the unit of the text, so an unreadable number ends as fully opaque either
    // way: 100 * 0.01 or plain 1.
    double value = percent ? 100.0 : 1.0;
    double parsed = 0.0;
    if (CoreUtilities::ParseDouble(text, &parsed) > 0)
        value = parsed;
    if (percent)
        value *= 0.01;
    // NaN is tested separately because clamp would pass it through. For example, 150% becomes 1.5
    // and is clamped to 1, while 40% gives 0.4.
    opacity = std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0);
    return true;
}

int ParseBlendMode(const char* text)
{
    // Code 13 (saturate) has no keyword.
    static const SKeyword kTable[] = {
        {"clear", 0},       {"src", 1},         {"src_over", 2},    {"src_in", 3},       {"src_out", 4},
        {"src_atop", 5},    {"dst", 6},         {"dst_over", 7},    {"dst_in", 8},       {"dst_out", 9},
        {"dst_atop", 10},   {"xor", 11},        {"plus", 12},       {"multiply", 14},    {"screen", 15},
        {"overlay", 16},    {"darken", 17},     {"lighten", 18},    {"color_dodge", 19}, {"color_burn", 20},
        {"hard_light", 21}, {"soft_light", 22}, {"difference", 23}, {"exclusion", 24},   {"hue", 25},
        {"saturation", 26}, {"color", 27},      {"value", 28},
    };
    return Lookup(kTable, text, kDefaultBlendMode);
}

int ReadPenStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    static const SKeyword kTable[] = {{"dash", 1}, {"dot", 2}, {"dash_dot", 3}, {"dash_dot_dot", 4}};
    return Lookup(kTable, attributes.GetAttribute(name), 0);
}

int ReadGraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    static const SKeyword kTable[] = {{"bargraph", 1}, {"filled", 2}};
    return Lookup(kTable, attributes.GetAttribute(name), 0);
}

int ReadDrawStyle(const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    static const SKeyword kTable[] = {{"points", 0}, {"wireframe", 1}};
    // A std::string cannot be built from a null pointer, hence the empty substitute. A prefix of
    // "top_" reads "top_draw_style".
    const std::string name = std::string(prefix != nullptr ? prefix : "") + "draw_style";
    return Lookup(kTable, attributes.GetAttribute(name.c_str()), 2);
}

int SystemCursorKind(const char* word)
{
    // The window layer's shapes in its own order, then the built-in hand.
    static const SKeyword kTable[] = {
        {"normal", 0},       {"hand", 1},
        {"cross", 2},        {"wait", 3},
        {"up", 4},           {"size", 5},
        {"size_h", 6},       {"size_v", 7},
        {"size_up_left", 8}, {"size_up_right", 9},
        {"no", 10},          {"working", 11},
        {"Ibeam", 12},       {"open_hand", GUI::kOpenHandCursorKind},
    };
    // The failure code is -1 because 0 is a real shape, "normal"; callers must test for >= 0.
    return Lookup(kTable, word, -1);
}

GUI::ICursor* ReadCursor(const Containers::IConstNamedAttributes& attributes, CSkinParser* parser,
                         GUI::IResourcesManager& resources, Core::IMessageLog* log)
{
    if (!HasValue(attributes, "cursor"))
        return nullptr;
    const std::string text =
        Take(attributes.GetPathValue("cursor", parser != nullptr ? parser->GetCurrentFolder() : ""));
    static const char kSystem[] = "system::";
    // Searched for anywhere in the text, not just at the start, since the value has already been
    // through path resolution.
    const std::size_t system = text.find(kSystem);
    std::string message;
    if (system != std::string::npos)
    {
        // sizeof counts the terminating zero, so 1 is taken off to skip exactly the 8 characters
        // of "system::"; "system::wait" leaves "wait", which is kind 3.
        const std::string word = text.substr(system + sizeof(kSystem) - 1);
        const int kind = SystemCursorKind(word.c_str());
        if (kind >= 0)
            return GUI::CCursor::CreateSystemCursor(kind);
        message = "'" + word + "': unknown system cursor. Using default cursor instead.";
    }
    else
    {
        if (GUI::ICursor* cursor = resources.GetCursor(text.c_str()))
            return cursor;
        message = "'" + text + "': could not load cursor. Using default cursor instead.";
    }
    if (log != nullptr)
        log->LogMessage(Core::IMessageLog::kWarning, message.c_str(), 0);
    return nullptr;
}

SImageFiles ResolveImageFiles(CSkinParser& parser, const Containers::IConstNamedAttributes& attributes,
                              const std::vector<const char*>& nameParts)
{
    SImageFiles files;
    const bool ignoreAll = IsOn(attributes, "ignore_mask_files");
    const bool skipMask = ignoreAll || IsOn(attributes, "ignore_mask_file");
    const bool skipMouseMask = ignoreAll || IsOn(attributes, "ignore_mouse_mask_file");
    files.opaqueMouseMask = IsOn(attributes, "opaque_mouse_mask");
    files.imageScaling = attributes.GetDoubleValue("image_scaling", 1.0);

    std::vector<const char*> parts(nameParts);
    const int count = static_cast<int>(parts.size());
    files.image = Take(parser.FindFileVariant(attributes, parts.data(), count));
    // Masks are looked up only for a picture that was found. The scaling and the opaque flag are
    // already filled in at this point.
    if (files.image.empty())
        return files;

    if (!skipMask)
    {
        // Pictures that carry their own alpha need no mask file, unless the
        // skin asks for one.
        const std::string extension = Take(CoreUtilities::GetFileExtension(files.image.c_str()));
        const bool ownAlpha = extension == ".png" || extension == ".svg";
        // IsFalse tells an explicit false from an absent attribute: a ".png" without the attribute
        // skips the look-up, while one with it set to false still gets its mask file.
        if (!ownAlpha || attributes.IsFalse("ignore_mask_file"))
        {
            const char* suffixes[] = {"_mask"};
            files.mask = Take(parser.FindFileVariantWithSuffixes(attributes, parts.data(), count, suffixes, 1));
        }
    }
    // An opaque mouse mask makes LoadImageFiles return before it reads this path, so no file is
    // looked for.
    if (!skipMouseMask && !files.opaqueMouseMask)
    {
        const char* suffixes[] = {"_mouse", "_mask"};
        files.mouseMask = Take(parser.FindFileVariantWithSuffixes(attributes, parts.data(), count, suffixes, 2));
    }
    return files;
}

int LoadImageFiles(Graphics::IGraphicResourcesManager& resources, const SImageFiles& files, double pixelScale,
                   Graphics::ISharedBitmap*& image, Graphics::ISharedBitmap*& mouseMask)
{
    // Both outputs are cleared before any return, so the caller never sees stale pointers in them.
    image = nullptr;
    mouseMask = nullptr;
    if (files.image.empty())
        return 0;
    double scale = pixelScale * files.imageScaling;
    // Catches a zero, negative, infinite or NaN product, whichever factor caused it. A pixel scale
    // of 1.5 with image scaling 2 loads at 3; with image scaling 0 it loads at 1.
    if (!std::isfinite(scale) || scale <= 0.0)
        scale = 1.0;
    bool hasAlpha = false;
    image = resources.GetImageWithMask(files.image.c_str(), files.mask.c_str(), scale, &hasAlpha);
    if (image == nullptr || files.opaqueMouseMask)
        return hasAlpha ? 1 : 0;
    // A mouse-mask file is a picture whose light parts take the mouse;
    // without one, the parts the picture covers do.
    if (!files.mouseMask.empty())
        mouseMask = resources.GetImage(files.mouseMask.c_str(), scale, nullptr);
    else
        mouseMask = resources.GetMaskBitmap(files.image.c_str(), scale);
    return hasAlpha ? 1 : 0;
}

} // namespace Orvex::AppEngine::SkinVocabulary
