/*
 * Names a preset entry after its file and passes loading on to the owner, so the entry itself
 * never opens the file.
 */
#include "Orvex/Audio/Plugin/CXMLPresetFile.h"

#include "Orvex/Audio/Plugin/IPresetFileLoader.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

namespace Orvex::Audio::Plugin
{

bool CXMLPresetFile::Load(const char* context)
{
    if (m_owner == nullptr)
        return false;
    // An index still at -1 makes the owner derive it from the path.
    return m_owner->LoadPresetFile(m_filePath.GetString(), context != nullptr ? context : kDefaultContext, m_index);
}

void CXMLPresetFile::SetIndexAndPath(std::int32_t index, const char* path)
{
    m_index = index;
    m_filePath = path;
    m_name = Core::CCharString(CoreUtilities::GetFileNameWithoutExtension(path), true);
}

} // namespace Orvex::Audio::Plugin
