/*
 * Formats through a local string stream and touches the output only after formatting succeeds.
 */
#include "Orvex/Core/DoubleToString.h"

#include "Orvex/Core/CCharString.h"

#include <locale>
#include <sstream>

namespace Orvex::Core
{

void DoubleToString(double value, CCharString& output, bool allowShrink, int flags)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Exceeds the 17 significant digits a double needs to round-trip; 0.1 prints as
    // 0.10000000000000000555.
    stream.precision(20);
    if ((flags & kDoubleToStringFixed) != 0)
        stream.setf(std::ios::fixed, std::ios::floatfield);
    stream << value;
    if (!stream)
        return;
    output.Assign(stream.str().c_str(), allowShrink);
}

} // namespace Orvex::Core
