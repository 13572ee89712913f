/*
 * Reads and measures the string's text anew at each call, keeping no length.
 */
#include "Orvex/AppEngine/SkinModel/CStringLength.h"

#include <cstring>

namespace Orvex::AppEngine
{

double CStringLength::GetLength() const
{
    const char* text = m_string.GetValue();
    return text != nullptr ? static_cast<double>(std::strlen(text)) : 0.0;
}

} // namespace Orvex::AppEngine
