/*
 * Turns a semicolon-separated list of names into the enumeration display of one parameter
 * description, and takes that display back. Setting the names, setting the out-of-bounds text and
 * refreshing all end in ApplyNames, which lends the description either the enum converter or the
 * numeric one. The description's change event leads to OnInfoChanged, which moves the names to a
 * new minimum. Disconnect, also run by the destructor, ends both paths by clearing m_description,
 * which each tests first.
 */
#include "Orvex/DataModel/Objects/CParamTextEnumValueBuilderString.h"

#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IParamInfo.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

#include <cmath>
#include <limits>

namespace Orvex::DataModel::Objects
{

namespace
{

// Empty names count as well: "a;;b" has 2 separators, thus 3 names. A null text gives 0.
std::int32_t CountSeparators(const char* text)
{
    std::int32_t count = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    {
        if (*p == ';')
            ++count;
    }
    return count;
}

} // namespace

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* description,
                                                                   IParamValueToText* numericConverter)
    : m_enumConverter(nullptr, 0), m_numericConverter(numericConverter), m_description(description),
      m_descriptionChangedCommand(this, &CParamTextEnumValueBuilderString::OnInfoChanged)
{
    if (m_description == nullptr)
        return;
    if (m_numericConverter)
        m_description->SetValueToText(m_numericConverter.get(), false);
    m_description->GetEventProvider().Connect(m_descriptionChangedCommand);
}

CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString()
{
    Disconnect();
}

std::int32_t CParamTextEnumValueBuilderString::RoundFirstValue(double minimum)
{
    // NaN fails both range checks below and would reach the integer cast, whose result is
    // undefined for it.
    if (std::isnan(minimum))
        return 0;
    // Truncating after a half step away from zero: 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0
    // and gives -3.
    const double rounded = minimum >= 0.0 ? std::trunc(minimum + 0.5) : std::trunc(minimum - 0.5);
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

void CParamTextEnumValueBuilderString::SetValue(const char* text)
{
    CCaptureString::SetValue(text);
    ApplyNames();
}

void CParamTextEnumValueBuilderString::SetOutOfBoundsText(const char* text)
{
    m_enumConverter.SetOutOfBoundsText(text);
    ApplyNames();
}

void CParamTextEnumValueBuilderString::SetCaseSensitive(bool caseSensitive)
{
    m_enumConverter.SetCaseSensitive(caseSensitive);
}

void CParamTextEnumValueBuilderString::Refresh()
{
    ApplyNames();
}

void CParamTextEnumValueBuilderString::ApplyNames()
{
    if (m_description == nullptr)
        return;
    const std::int32_t first = RoundFirstValue(m_description->GetMin());
    const char* text = GetValue();
    // The names are set before the converter is lent, so the description is not handed one that
    // still holds the old list.
    m_enumConverter.SetNames(text, first);
    if ((text == nullptr || *text == '\0') && m_numericConverter)
    {
        m_description->SetValueToText(m_numericConverter.get(), false);
        return;
    }
    m_description->SetValueToText(&m_enumConverter, false);
    // In double precision: first + count may pass the 32-bit range.
    m_description->SetMax(static_cast<double>(first) + static_cast<double>(CountSeparators(text)));
}

void CParamTextEnumValueBuilderString::OnInfoChanged()
{
    if (m_description == nullptr)
        return;
    const std::int32_t first = RoundFirstValue(m_description->GetMin());
    // Notifications that leave the rounded minimum alone stop here: a move from 1.0 to 1.2 still
    // gives 1.
    if (first != m_enumConverter.GetFirstValue())
        m_enumConverter.SetNames(GetValue(), first);
}

void CParamTextEnumValueBuilderString::Disconnect()
{
    if (m_description == nullptr)
        return;
    IParamInfo* description = m_description;
    description->GetEventProvider().DisconnectAll(&m_descriptionChangedCommand);
    // Cleared before the description is changed below, so a call back into this object finds it
    // inert.
    m_description = nullptr;

    // A description that shows some other converter keeps it; the numeric converter then stays
    // owned here.
    const IParamValueToText* shown = &description->GetValueToText();
    if (shown != &m_enumConverter && shown != m_numericConverter.get())
        return;
    // With true the description takes ownership, hence release(): keeping the pointer here as well
    // would delete the converter twice.
    if (m_numericConverter)
        description->SetValueToText(m_numericConverter.release(), true);
    else
        description->SetValueToText(CParamInfo::CreateDefaultValueToText(description->GetValueType()), true);
}

} // namespace Orvex::DataModel::Objects
