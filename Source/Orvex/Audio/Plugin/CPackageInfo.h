/*
 * Holds the manufacturer, name and component name of a package as owned strings. The constructor
 * and CopyFrom both go through Set, which turns null into empty text, while DeSerializeFrom writes
 * the strings directly and may replace only some of them.
 */
#pragma once

#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/Core/CCharString.h"

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::Plugin
{

class CPackageInfo : public IPackageInfo
{
public:
    // Null texts are empty.
    CPackageInfo(const char* manufacturer = nullptr, const char* name = nullptr, const char* componentName = nullptr)
    {
        Set(manufacturer, name, componentName);
    }

    // The getters hand out pointers into the member strings, so do not keep one across Set,
    // CopyFrom or DeSerializeFrom.
    const char* GetManufacturer() const override { return m_manufacturer.GetString(); }
    const char* GetName() const override { return m_name.GetString(); }
    const char* GetComponentName() const override { return m_componentName.GetString(); }

    // Reads through the interface, so any implementation can be the source, and a null text from
    // it becomes empty.
    void CopyFrom(const IPackageInfo& other)
    {
        Set(other.GetManufacturer(), other.GetName(), other.GetComponentName());
    }
    void Set(const char* manufacturer, const char* name, const char* componentName)
    {
        m_manufacturer = manufacturer != nullptr ? manufacturer : "";
        m_name = name != nullptr ? name : "";
        m_componentName = componentName != nullptr ? componentName : "";
    }

    // The stored form (the package's "package" section): "manufacturer",
    // "name", "component_name". Reading keeps what is missing and then fails.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream);

private:
    Core::CCharString m_manufacturer;
    Core::CCharString m_name;
    Core::CCharString m_componentName;
};

} // namespace Orvex::Audio::Plugin
