// The drag source and drop target of a widget element, with the model
// objects that show a drag from it and a drop onto it.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"
#include "Orvex/AppEngine/SkinBindings/CModelDropTargetCapture.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <string>

namespace Orvex::AppEngine
{

namespace
{

// "<prefix>ing" (0 or 1) and "<prefix>_operation" (0 to 4) over a drag
// source's or drop target's state, which both bases name alike.
template <typename TBase, typename TCapture>
bool ExposeDragDropState(CSkinUIElementsHandler& handler, TCapture& capture, const char* activeName,
                         const char* operationName, const Containers::IConstNamedAttributes& attributes)
{
    using DataModel::Objects::CParamInfo;
    // Stays true when neither property is wanted: a skin that asks for no state object is no
    // failure.
    bool result = true;
    const std::string activeId = handler.WantedPropertyId(attributes, activeName);
    if (!activeId.empty())
    {
        // The state is published as a boolean parameter between 0 and 1, which covers the two
        // values IsActive can give.
        const CParamInfo info(DataModel::Objects::kParamBoolean, 0, 1, 0);
        result = handler.AddPropertyObject(
                     activeId, CSkinUIElementsHandler::MakeValueWrapper<TBase, bool>(
                                   &capture, &TBase::IsActive, &capture.GetActiveChangedEvent(), &capture, info)) &&
                 result;
    }
    // Handled apart from the activity id, so an element can have one of the two objects without
    // the other.
    const std::string operationId = handler.WantedPropertyId(attributes, operationName);
    if (!operationId.empty())
    {
        const CParamInfo info(DataModel::Objects::kParamInteger, 0, 4, 0);
        // The call stands to the left of "&& result", so the operation object is still added after
        // the activity object has failed, and the failure is kept.
        result = handler.AddPropertyObject(operationId,
                                           CSkinUIElementsHandler::MakeValueWrapper<TBase, GUI::DragDropOperation>(
                                               &capture, &TBase::GetOperation, &capture.GetOperationChangedEvent(),
                                               &capture, info)) &&
                 result;
    }
    return result;
}

} // namespace

// Makes the drag and drop connection first and the model objects second, since the objects are
// built over the captures that the connection returns. The result reports failures of the model
// objects.
bool CSkinUIElementsHandler::ApplyDragDropAttributes(GUI::IWidgetBase& widget,
                                                     const Containers::IConstNamedAttributes& attributes)
{
    SDragDropCaptures captures;
    const char* sourceIds = attributes.GetAttribute("drag_source_ids");
    if (sourceIds != nullptr && sourceIds[0] == '\0')
    {
        // An empty list names no source: the connection would only report it.
        Containers::CNamedAttributes withoutSource(attributes);
        // Works on a copy, so the caller's attributes keep their list. An absent attribute takes
        // the other branch and needs no copy.
        withoutSource.RemoveAttribute("drag_source_ids");
        captures = SetupDragAndDrop(widget, withoutSource);
    }
    else
    {
        captures = SetupDragAndDrop(widget, attributes);
    }
    const char* id = attributes.GetAttribute("id");
    // The connection above already stands, so an element without an id still drags and drops; it
    // just gets no enable or state objects.
    if (id == nullptr || id[0] == '\0')
        return true;
    bool result = true;
    // Source and target are tested apart, as an element may have either, both or neither.
    if (captures.source != nullptr)
    {
        result = GetModelFactory().SetupEnable(*captures.source, attributes, "drag_") && result;
        result = ExposeDragDropState<GUI::CDragDropSourceBase>(*this, *captures.source, "dragging", "drag_operation",
                                                               attributes) &&
                 result;
    }
    if (captures.target != nullptr)
    {
        // The "drop_" prefix keeps the target's enable attributes apart from the source's "drag_"
        // ones on the same element.
        result = GetModelFactory().SetupEnable(*captures.target, attributes, "drop_") && result;
        result = ExposeDragDropState<GUI::CDragDropTargetBase>(*this, *captures.target, "dropping", "drop_operation",
                                                               attributes) &&
                 result;
    }
    return result;
}

} // namespace Orvex::AppEngine
