/*
 * Gives the GUI actions common ways to read attribute texts, resolve paths against the root
 * folders and access model objects. The free functions accept null objects, so actions can pass on
 * ids that were left empty or not found. Index reads go through ReadIndex, which makes any
 * parameter value fit an int before GetRootIndex checks it against the folder list.
 */
#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <cmath>
#include <limits>

namespace Orvex::AppEngine::GUIActions
{

void CGUIActionBase::SetRootFolders(const char* text)
{
    m_rootFolders.SetSize(0, true);
    Core::CCharString whole(text != nullptr ? text : "");
    CoreUtilities::NormalizePath(whole);
    CoreUtilities::AddFolders(m_rootFolders, whole.GetString(), ';');
}

Core::CCharString CGUIActionBase::ReadText(const Containers::IConstNamedAttributes& attributes, const char* name,
                                           const char* fallback)
{
    const char* value = attributes.GetAttribute(name);
    return Core::CCharString(value != nullptr ? value : fallback);
}

Core::CCharString CGUIActionBase::ReadPath(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    Core::CCharString path = ReadText(attributes, name);
    CoreUtilities::NormalizePath(path);
    return path;
}

std::int32_t CGUIActionBase::GetRootIndex(const DataModel::IConstCaptureParam* param) const
{
    const std::int32_t index = ReadIndex(param, -1);
    // With two root folders, 1.9 truncates to 1 and is valid, -0.5 truncates to 0, and 2.0 gives
    // -1.
    return index >= 0 && index < m_rootFolders.GetCount() ? index : -1;
}

std::int32_t CGUIActionBase::ResolveAgainstRootFolders(Core::CCharString& path, std::int32_t preferred) const
{
    return CoreUtilities::FindFileInFolders(m_rootFolders, path, true, preferred);
}

std::int32_t CGUIActionBase::MakeRelativeToRootFolders(Core::CCharString& path) const
{
    return CoreUtilities::FindFolderIndex(m_rootFolders, path);
}

void WriteParam(DataModel::ICaptureParam* param, double value)
{
    if (param == nullptr)
        return;
    param->BeginCapture();
    param->SetValue(value);
    param->EndCapture();
}

void WriteString(DataModel::ICaptureString* string, const char* value)
{
    if (string != nullptr)
        string->SetValue(value);
}

const char* ReadString(const DataModel::IConstCaptureString* string)
{
    // No copy is made: the result is the string object's own pointer or a literal.
    const char* value = string != nullptr ? string->GetValue() : nullptr;
    return value != nullptr ? value : "";
}

std::int32_t ReadIndex(const DataModel::IConstCaptureParam* param, std::int32_t fallback)
{
    if (param == nullptr)
        return fallback;
    const double value = std::trunc(param->GetValue());
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return fallback;
    // The limits are tested as doubles before the cast, since converting an out-of-range double is
    // undefined: 3e9 gives 2147483647.
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

Core::CCharString GetDefaultExtension(const char* fileTypes)
{
    Core::CCharString extension(fileTypes != nullptr ? fileTypes : "");
    // Cut before the replacement, so only the first entry counts: ";*.fxb" gives "", and "*.*"
    // gives "*".
    const std::int32_t separator = extension.Find(';');
    if (separator >= 0)
        extension.Truncate(separator);
    extension.Replace("*.", "");
    return extension;
}

} // namespace Orvex::AppEngine::GUIActions
