#pragma once

#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindow.h"

namespace Orvex::AppEngine
{

// The deferred command that opens a child over the host of a widget level:
// its light container, else its native parent, else its window; null when
// the level has none. TCommand<T> takes the child and the host.
template <template <typename> class TCommand, typename TChild>
Core::TIReturnCommand<bool>* MakeHostCommand(const CSkinUIElementsHandler::CWidgetLevel& level, TChild& child)
{
    if (level.lightContainer != nullptr)
        return new TCommand<GUI::ILightWidget>(child, *level.lightContainer);
    if (level.nativeParent != nullptr)
        return new TCommand<GUI::IWidget>(child, *level.nativeParent);
    if (level.window != nullptr)
        return new TCommand<GUI::IWindow>(child, *level.window);
    return nullptr;
}

} // namespace Orvex::AppEngine
