/*
 * Builds the error text for a model id that could not be resolved and sends it to the log, doing
 * nothing without a log and reading a null id as empty.
 */
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"

#include <string>

namespace Orvex::AppEngine
{

void ReportMissingModelObject(Core::IMessageLog* log, const char* id)
{
    if (log == nullptr)
        return;
    const std::string text = std::string(id != nullptr ? id : "") + ": Unknown identifier (object does not exist).";
    log->LogMessage(Core::IMessageLog::kError, text.c_str(), 0);
}

void ReportWrongModelObjectType(Core::IMessageLog* log, const char* id, const char* kind)
{
    if (log == nullptr)
        return;
    // With id "gain" and kind "parameter" the text starts "gain: Unknown parameter identifier".
    const std::string text = std::string(id != nullptr ? id : "") + ": Unknown " + (kind != nullptr ? kind : "") +
                             " identifier (wrong object type).";
    log->LogMessage(Core::IMessageLog::kError, text.c_str(), 0);
}

} // namespace Orvex::AppEngine
