// The layout attribute appliers of CSkinUIElementsHandler: a group or table
// cell's own layout, a group's flow, and a cell's placement in its parent.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/Align.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/Layout/CBaseGroupLayoutCell.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/ILayoutOptions.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace Orvex::AppEngine
{

namespace
{

// "50%" or "50 %": the number before a final '%' as a fraction. False for
// any other text, which the cell's creation reads as a size.
bool ReadPercentage(const char* text, double& fraction)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    // The last '%' must end the text: "50%" passes, while "50%px" and "50% " with a trailing space
    // do not.
    const char* percent = std::strrchr(text, '%');
    if (percent == nullptr || percent[1] != '\0')
        return false;
    double value = 0.0;
    // The text is parsed with its percent sign still on, and a zero answer means no number was
    // read. For "50%" the value 50 becomes the fraction 0.5. On failure the caller's fraction is
    // left untouched.
    if (CoreUtilities::ParseDouble(text, &value) == 0)
        return false;
    fraction = value * 0.01;
    return true;
}

// The decimal prefix of a position ("12abc" 12, "abc" 0), kept in the int
// range.
std::int32_t ReadPosition(const char* text)
{
    using Limits = std::numeric_limits<std::int32_t>;
    // strtoll saturates at the long long limits, so even an endless row of digits reaches the
    // clamps below with the right sign. "3000000000" gives 2147483647. The text must not be null.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > Limits::max())
        return Limits::max();
    if (value < Limits::min())
        return Limits::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

// Sets what group and table cells have in common. The setters run in sequence, so when the scaling
// cannot be read, alignment, display and offset are already applied, while the scaling, the size
// limits and the exposed options are skipped.
bool CSkinUIElementsHandler::ApplyLayoutCellAttributes(Layout::CBaseGroupLayoutCell& cell,
                                                       const Containers::IConstNamedAttributes& attributes)
{
    using Core::Align::EHAlign;
    using Core::Align::EVAlign;
    const auto hAlign = static_cast<EHAlign>(
        SkinVocabulary::ReadHAlign(attributes.GetAttribute("internal_h_align"), SkinVocabulary::kAlignCenter));
    const auto vAlign = static_cast<EVAlign>(
        SkinVocabulary::ReadVAlign(attributes.GetAttribute("internal_v_align"), SkinVocabulary::kAlignCenter));
    cell.SetInternalAlignment({hAlign, vAlign});
    cell.SetDisplay(!attributes.IsFalse("display"));
    cell.SetOffset(Core::C2DPoint(attributes.GetIntValue("h_offset", 0), attributes.GetIntValue("v_offset", 0)));
    double scaling = 1.0;
    if (!ReadElementScaling(attributes, scaling))
        return false;
    cell.SetScaling(scaling);
    // Each limit defaults to -1 separately, so a cell can have a minimum width without a minimum
    // height.
    cell.SetMinSize(Core::C2DSize(attributes.GetIntValue("min_width", -1), attributes.GetIntValue("min_height", -1)));
    cell.SetMaxSize(Core::C2DSize(attributes.GetIntValue("max_width", -1), attributes.GetIntValue("max_height", -1)));
    return ExposeLayoutOptions(cell, attributes);
}

bool CSkinUIElementsHandler::ApplyGroupAttributes(Layout::IGroupLayoutCell& cell,
                                                  const Containers::IConstNamedAttributes& attributes)
{
    // Nearly every cell is a group: one cast finds both.
    auto* group = dynamic_cast<Layout::CGroupLayoutCell*>(&cell);
    // The second cast is needed just for cells that derive from the base class without being a
    // CGroupLayoutCell.
    Layout::CBaseGroupLayoutCell* base = group;
    if (base == nullptr)
        base = dynamic_cast<Layout::CBaseGroupLayoutCell*>(&cell);
    // A cell that matches neither cast has nothing to apply and counts as a success.
    const bool applied = base == nullptr || ApplyLayoutCellAttributes(*base, attributes);
    if (group == nullptr)
        return applied;
    group->SetReflow(attributes.IsTrue("reflow"));
    group->SetReverseOrder(attributes.IsTrue("flip"));
    group->SetSpacingFlex(attributes.GetDoubleValue("spacing_flex", 0.0));
    // The flow settings above are made even if the common attributes failed, but the group's
    // properties are then not exposed, because && stops at the first false.
    return applied && ExposeGroupProperties(*group, attributes);
}

bool CSkinUIElementsHandler::ApplyLayoutOptions(Layout::IGroupLayoutCell&, const Containers::IConstNamedAttributes&)
{
    return true;
}

bool CSkinUIElementsHandler::ApplyCellAttributes(Layout::ILayoutOptions* options,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    if (options == nullptr)
        return true;
    // The current alignment is handed in as the fallback, so a cell without the attribute keeps
    // the one it has.
    options->SetHAlign(SkinVocabulary::ReadHAlign(attributes.GetAttribute("h_align"), options->GetHAlign()));
    options->SetVAlign(SkinVocabulary::ReadVAlign(attributes.GetAttribute("v_align"), options->GetVAlign()));
    // An absent position leaves the option as it was, whereas a present but empty one is read as
    // 0.
    if (const char* x = attributes.GetAttribute("h_position"))
        options->SetHPosition(ReadPosition(x));
    if (const char* y = attributes.GetAttribute("v_position"))
        options->SetVPosition(ReadPosition(y));
    double fraction = 0.0;
    // Plain sizes such as "120" are refused here and leave the relative size alone. The shared
    // fraction is read just after a successful parse, so the width's value cannot leak into the
    // height.
    if (ReadPercentage(attributes.GetAttribute("width"), fraction))
        options->SetRelativeWidth(static_cast<float>(fraction));
    if (ReadPercentage(attributes.GetAttribute("height"), fraction))
        options->SetRelativeHeight(static_cast<float>(fraction));
    // Unlike the options above, flex is written even when the attribute is absent, which sets it
    // to 0.
    options->SetFlex(attributes.GetFloatValue("flex", 0.0F));
    return ExposeCellOptions(*options, attributes);
}

} // namespace Orvex::AppEngine
