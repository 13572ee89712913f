/*
 * Sets a string object's starting text, putting an empty one in place of null.
 */
#include "Orvex/DataModel/Objects/CCaptureString.h"

namespace Orvex::DataModel::Objects
{

CCaptureString::CCaptureString(const char* text)
{
    GetHolder().SetValue(text != nullptr ? text : "");
}

} // namespace Orvex::DataModel::Objects
