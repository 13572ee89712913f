/*
 * Gives the embedded handler the list whose event it notifies.
 */
#include "Orvex/GUI/Widgets/CDropDownList.h"

namespace Orvex::GUI::Widgets
{

CDropDownList::CDropDownList() : m_eventsHandler(*this) {}

CDropDownList::~CDropDownList() = default;

} // namespace Orvex::GUI::Widgets
