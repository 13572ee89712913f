/*
 * Stores the three package texts under fixed keys and reads them back, trying every key even after
 * one has failed.
 */
#include "Orvex/Audio/Plugin/CPackageInfo.h"

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <memory>

namespace Orvex::Audio::Plugin
{

namespace
{

bool ReadText(const Serialization::IReadDataStream& stream, const char* name, Core::CCharString& field)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return false;
    // Takes over the array before the assignment, so it is freed on every way out.
    std::unique_ptr<char[]> owned(text);
    field = text;
    return true;
}

} // namespace

bool CPackageInfo::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteString("manufacturer", GetManufacturer());
    // The call stands before "&& result", so an earlier failure does not skip this write.
    result = stream.WriteString("name", GetName()) && result;
    return stream.WriteString("component_name", GetComponentName()) && result;
}

bool CPackageInfo::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool result = ReadText(stream, "manufacturer", m_manufacturer);
    // If "name" is missing, m_name keeps its old text, "component_name" is still read and the
    // result is false.
    result = ReadText(stream, "name", m_name) && result;
    return ReadText(stream, "component_name", m_componentName) && result;
}

} // namespace Orvex::Audio::Plugin
