// The text sources of the skin's tooltips.
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/Controls/CStringViewer.h"

namespace Orvex::AppEngine
{

// Picks one text source in a fixed order: the parameter if fromParam is set, then string_id, then
// the literal text. With both string_id and text present, the text is therefore ignored. Each
// branch returns a new object that the caller has to take over.
Core::TIConstValue<const char*>* CSkinUIElementsHandlerBase::MakeTooltipSource(
    const Containers::IConstNamedAttributes& attributes, bool fromParam)
{
    if (fromParam)
    {
        // This branch is chosen by the flag alone; whether param_id is present is not checked
        // here.
        auto* viewer = new DataModel::Controls::CParamTextViewer();
        ConnectByAttribute<DataModel::Controls::CParamTextViewer, DataModel::IConstCaptureParam>("param_id", *viewer,
                                                                                                 attributes);
        return viewer;
    }
    // Only presence counts: an empty string_id still selects the string viewer and keeps the
    // literal text from being used.
    if (attributes.GetAttribute("string_id") != nullptr)
    {
        auto* viewer = new DataModel::Controls::CStringViewer();
        ConnectByAttribute<DataModel::Controls::CStringViewer, DataModel::IConstCaptureString>("string_id", *viewer,
                                                                                               attributes);
        return viewer;
    }
    return new DataModel::CCaptureText(attributes.GetAttribute("text"));
}

} // namespace Orvex::AppEngine
