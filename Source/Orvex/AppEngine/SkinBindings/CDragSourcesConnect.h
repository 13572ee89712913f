#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TIReturnCommand.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::GUI
{
class IWidgetBase;
}

namespace Orvex::AppEngine
{

class CModelDragSourceCapture;
class IConstAppObjectsDictionary;
class ISkinModel;

// Installs, once the model is built, a data provider for each model object
// that "drag_source_ids" names (with the applicative type at its position in
// "drag_applicative_types" and the "drag_context"), a move clean-up for each,
// and the drag source on the widget. Everything it makes is handed to the
// model. The log, dictionary, model, capture and widget are not owned and
// outlive the command. Runs on the thread that builds the model.
class CDragSourcesConnect final : public Core::TIReturnCommand<bool>
{
public:
    CDragSourcesConnect(const char* ids, const char* applicativeTypes, const char* context, Core::IMessageLog* log,
                        IConstAppObjectsDictionary* dictionary, ISkinModel& owner, CModelDragSourceCapture& source,
                        GUI::IWidgetBase& widget);

    // False when the ids are empty, an id names nothing or nothing
    // serialisable, a provider got no format, or the widget refused the
    // source; the other ids are still installed.
    bool Execute() override;

private:
    Core::CCharString m_ids;
    Core::CCharString m_applicativeTypes;
    Core::CCharString m_context;
    Core::IMessageLog* m_log;
    IConstAppObjectsDictionary* m_dictionary;
    ISkinModel& m_owner;
    CModelDragSourceCapture& m_source;
    GUI::IWidgetBase& m_widget;
};

} // namespace Orvex::AppEngine
