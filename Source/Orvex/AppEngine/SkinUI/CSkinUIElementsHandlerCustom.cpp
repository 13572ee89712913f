// The application's own widget tags.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinUI/CCustomWidgetConnect.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetType.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "Orvex/AppEngine/SkinUI/TAppGuiConnect.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

std::string NoWidgetMessage(const CCustomWidgetType& type)
{
    return std::string("Cannot create a ") + type.GetTag() + " element: its widget factory made no widget.";
}

} // namespace

bool CSkinUIElementsHandler::AddCustomWidgetType(const char* tag, ICustomWidgetFactory* factory, bool owned)
{
    if (tag == nullptr || tag[0] == '\0' || factory == nullptr)
    {
        if (owned)
            delete factory;
        return false;
    }
    m_customWidgetTypes.push_back(std::make_unique<CCustomWidgetType>(tag, factory, owned, *this));
    return true;
}

bool CSkinUIElementsHandler::PreParseCustomWidget(CCustomWidgetType& type,
                                                  const Containers::IConstNamedAttributes& attributes)
{
    PreParseCommon(attributes);
    ICustomWidget* widget = type.CreateWidget(attributes);
    if (widget == nullptr)
    {
        if (Core::IMessageLog* log = GetMessageLog())
            log->LogMessage(Core::IMessageLog::kError, NoWidgetMessage(type).c_str(), 0);
        return false;
    }
    // A trial widget, gone with this call: what it asks for in Connect is
    // what the build pass must create.
    CCustomWidgetWrapper wrapper(widget);
    CPreProGuiConnect connect(GetModelFactory(), wrapper);
    Core::IMessageLog* previous = widget->SetListener(nullptr);
    widget->Connect(connect);
    widget->Disconnect();
    widget->SetListener(previous);
    return true;
}

bool CSkinUIElementsHandler::HandleCustomWidget(CCustomWidgetType& type,
                                                const Containers::IConstNamedAttributes& attributes)
{
    PushTextContext(attributes, false);
    ICustomWidget* widget = type.CreateWidget(attributes);
    if (widget == nullptr)
    {
        if (Core::IMessageLog* log = GetMessageLog())
            log->LogMessage(Core::IMessageLog::kError, NoWidgetMessage(type).c_str(), 0);
        // The levels the end pops: the enclosing ones again, so that the
        // children join the enclosing element.
        m_layoutCells.push_back(GetCurrentLayoutCell());
        const CWidgetLevel enclosing = TopLevel();
        PushLevel(enclosing, CInsertionState());
        return false;
    }
    auto* wrapper = new CCustomWidgetWrapper(widget);
    GetModelFactory().AddConnectCommand(
        new CCustomWidgetConnect(GetModelFactory(), GetModelInUse().GetObjectsDictionary(), *wrapper));

    // In markup pixels; an axis that neither the element nor the widget
    // sizes follows the layout. The natural size is requested from the
    // layout when the widget leaves an axis open or the element gives a
    // size; otherwise the cell takes the widget's own size.
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const ICustomWidgetGraphics* graphics = widget->GetGraphics();
    const int ownWidth = graphics != nullptr ? graphics->GetWidth() : 0;
    const int ownHeight = graphics != nullptr ? graphics->GetHeight() : 0;
    const int naturalWidth = width != -1 ? width : ownWidth;
    const int naturalHeight = height != -1 ? height : ownHeight;
    const bool sizeFlag = ownWidth == -1 || ownHeight == -1 || width != -1 || height != -1;
    const bool placed = AddLightWidget(wrapper, attributes, widget->GetMouseHandler() != nullptr,
                                       Core::C2DSize(std::max(0, naturalWidth), std::max(0, naturalHeight)),
                                       naturalWidth == -1, naturalHeight == -1, sizeFlag, 1);
    // The model disconnects the widget when it is torn down, before the
    // skin's widgets go.
    GetModelFactory().GetModel().AddConnection(wrapper, false);
    return placed;
}

} // namespace Orvex::AppEngine
