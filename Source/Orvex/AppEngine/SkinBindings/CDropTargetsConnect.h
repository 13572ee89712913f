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

class CModelDropTargetCapture;
class IConstAppObjectsDictionary;
class ISkinModel;

// The drop side's attribute texts, each a ';'-separated list read by
// position with the target ids.
struct DropTargetLists
{
    const char* targetIds = nullptr;
    const char* fileTypes = nullptr;
    const char* applicativeTypes = nullptr;
    const char* context = nullptr;
    const char* fileNameStringIds = nullptr;
    const char* filePathStringIds = nullptr;
    const char* rootPaths = nullptr;
};

// Installs, once the model is built, a receiver of dragged model data for
// each object "drop_target_ids" names (copy or move), a dropped-file loader
// where a "drop_file_types" entry is given (copy), and the drop target on the
// widget. Everything it makes is handed to the model. The log, dictionary,
// model, capture and widget are not owned and outlive the command. Runs on
// the thread that builds the model.
class CDropTargetsConnect final : public Core::TIReturnCommand<bool>
{
public:
    CDropTargetsConnect(const DropTargetLists& lists, Core::IMessageLog* log, IConstAppObjectsDictionary* dictionary,
                        ISkinModel& owner, CModelDropTargetCapture& target, GUI::IWidgetBase& widget);

    // False when an id names nothing or nothing deserialisable, or the widget
    // refused the target; the other ids are still installed.
    bool Execute() override;

private:
    Core::CCharString m_targetIds;
    Core::CCharString m_fileTypes;
    Core::CCharString m_applicativeTypes;
    Core::CCharString m_context;
    Core::CCharString m_fileNameStringIds;
    Core::CCharString m_filePathStringIds;
    Core::CCharString m_rootPaths;
    Core::IMessageLog* m_log;
    IConstAppObjectsDictionary* m_dictionary;
    ISkinModel& m_owner;
    CModelDropTargetCapture& m_target;
    GUI::IWidgetBase& m_widget;
};

} // namespace Orvex::AppEngine
