#pragma once

#include "Orvex/Core/TIReturnCommand.h"

namespace Orvex::Runtime
{
class IDynamicObjectsDictionary;
}

namespace Orvex::AppEngine
{

class CCustomWidgetWrapper;
class IModelBuildContext;

// Connects an application widget to the model once the model is built. The
// native widget that hosts it is the model object "orvexUI.current_widget"
// during the widget's Connect only. The context, the dictionary the model's
// look-ups read and the wrapper must outlive the command.
class CCustomWidgetConnect : public Core::TIReturnCommand<bool>
{
public:
    CCustomWidgetConnect(IModelBuildContext& context, Runtime::IDynamicObjectsDictionary& objects,
                         CCustomWidgetWrapper& wrapper)
        : m_context(context), m_objects(objects), m_wrapper(wrapper)
    {
    }

    // The widget's Connect; false without a widget.
    bool Execute() override;

    static constexpr const char* kCurrentWidgetId = "orvexUI.current_widget";

private:
    IModelBuildContext& m_context;
    Runtime::IDynamicObjectsDictionary& m_objects;
    CCustomWidgetWrapper& m_wrapper;
};

} // namespace Orvex::AppEngine
