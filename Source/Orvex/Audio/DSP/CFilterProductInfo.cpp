/*
 * Stores the texts and the category that describe a filter, and turns category numbers into names
 * and back. An empty short name means that none was given: GetShortName then answers the current
 * name, while copying carries the empty text over. SetText and SetCategory compare first and
 * notify through m_changed only on a real change.
 */
#include "Orvex/Audio/DSP/CFilterProductInfo.h"

#include <cstring>

namespace Orvex::Audio::DSP
{

namespace
{

// A category's number is its index here, so "EQ" is 5, and reordering the names would change what
// existing numbers mean.
const char* const kCategoryNames[kFilterCategoriesCount] = {
    "Effect", "Instrument", "MIDI Effect", "Analysis", "Dynamics",  "EQ",        "Filter", "Distortion",
    "Delay",  "Reverb",     "Modulation",  "Utility",  "Generator", "Undefined", "Other"};

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

const char* GetFilterCategoryName(std::int32_t category)
{
    return category >= 0 && category < kFilterCategoriesCount ? kCategoryNames[category] : nullptr;
}

std::int32_t FindFilterCategory(const char* text)
{
    if (text == nullptr)
        return -1;
    for (std::int32_t i = 0; i < kFilterCategoriesCount; ++i)
        if (std::strcmp(kCategoryNames[i], text) == 0)
            return i;
    return -1;
}

CFilterProductInfo::CFilterProductInfo(const char* manufacturer, const char* name, const char* version,
                                       const char* copyright, const char* description, std::int32_t category,
                                       const char* shortName)
    : DataModel::CObjectInfo(name, description), m_manufacturer(OrEmpty(manufacturer)), m_shortName(OrEmpty(shortName)),
      m_version(OrEmpty(version)), m_copyright(OrEmpty(copyright)), m_category(category)
{
}

// The category needs a value before CopyFrom runs, because SetCategory compares the new one with
// it.
CFilterProductInfo::CFilterProductInfo(const IConstFilterProductInfo& other) : m_category(kFilterCategoryUndefined)
{
    CopyFrom(other);
}

CFilterProductInfo::CFilterProductInfo(const CFilterProductInfo& other)
    : DataModel::CObjectInfo(other), m_manufacturer(other.m_manufacturer), m_shortName(other.m_shortName),
      m_version(other.m_version), m_copyright(other.m_copyright), m_category(other.m_category)
{
}

const char* CFilterProductInfo::GetOwnShortName(const IConstFilterProductInfo& info)
{
    if (const auto* own = dynamic_cast<const CFilterProductInfo*>(&info))
        return own->GetOwnShortName();
    // Through the interface a short name that was set looks the same as the fallback, so one equal
    // to the name counts as unset: "Comp" for a filter named "Comp" gives an empty text.
    const char* shortName = info.GetShortName();
    return shortName != nullptr && std::strcmp(shortName, OrEmpty(info.GetName())) == 0 ? "" : shortName;
}

const char* CFilterProductInfo::GetShortName() const
{
    return m_shortName.IsEmpty() ? GetName() : m_shortName.GetString();
}

void CFilterProductInfo::SetText(Core::CCharString& field, const char* text)
{
    if (std::strcmp(field.GetString(), OrEmpty(text)) == 0)
        return;
    field = OrEmpty(text);
    m_changed.Notify();
}

void CFilterProductInfo::SetCategory(std::int32_t category)
{
    if (category == m_category)
        return;
    m_category = category;
    m_changed.Notify();
}

void CFilterProductInfo::CopyFrom(const IConstFilterProductInfo& other)
{
    DataModel::CObjectInfo::CopyFrom(other);
    SetCopyright(other.GetCopyright());
    SetManufacturer(other.GetManufacturer());
    // The source's own short name: its getter falls back to its name, which
    // would make the copy's short name stick to an old name.
    SetShortName(GetOwnShortName(other));
    SetVersion(other.GetVersion());
    SetCategory(other.GetCategory());
    // Runs even if no field changed; a new category has by then already notified once in
    // SetCategory.
    m_changed.Notify();
}

} // namespace Orvex::Audio::DSP
