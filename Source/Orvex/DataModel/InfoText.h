/*
 * Turns a null text into an empty one, so the result can be read without a null check.
 */
#pragma once

namespace Orvex::DataModel::InfoText
{

inline const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace Orvex::DataModel::InfoText
