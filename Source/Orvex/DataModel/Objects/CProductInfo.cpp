#include "Orvex/DataModel/Objects/CProductInfo.h"

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/InfoText.h"

#include <cstring>

namespace Orvex::DataModel::Objects
{

CProductInfo::CProductInfo(const char* manufacturer, const char* name, const char* version, const char* copyright,
                           const char* comment)
    : CObjectInfo(name, comment, nullptr), m_manufacturer(manufacturer), m_version(CoreUtilities::CopyString(version)),
      m_copyright(CoreUtilities::CopyString(copyright))
{
}

// A source without a short name answers with its name, which is then stored here as a short name:
// later renaming the copy no longer changes its GetShortName.
CProductInfo::CProductInfo(const IConstProductInfo& source)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(source)), m_manufacturer(source.GetManufacturer()),
      m_version(CoreUtilities::CopyString(source.GetVersion())),
      m_copyright(CoreUtilities::CopyString(source.GetCopyright())), m_shortName(source.GetShortName())
{
}

// A default copy would duplicate the two raw pointers, and both destructors would delete the same
// arrays.
CProductInfo::CProductInfo(const CProductInfo& source) : CProductInfo(static_cast<const IConstProductInfo&>(source)) {}

CProductInfo::~CProductInfo()
{
    delete[] m_copyright;
    delete[] m_version;
}

CProductInfo& CProductInfo::operator=(const CProductInfo& source)
{
    // The cast selects the product overload, not the CObjectInfo one that the class also brings
    // into scope.
    CopyFrom(static_cast<const IConstProductInfo&>(source));
    return *this;
}

CProductInfo& CProductInfo::operator=(const IConstProductInfo& source)
{
    CopyFrom(source);
    return *this;
}

const char* CProductInfo::GetManufacturer() const
{
    return m_manufacturer.GetString();
}

const char* CProductInfo::GetShortName() const
{
    return m_shortName.GetLength() > 0 ? m_shortName.GetString() : GetName();
}

const char* CProductInfo::GetVersion() const
{
    return m_version;
}

const char* CProductInfo::GetCopyright() const
{
    return m_copyright;
}

void CProductInfo::SetVersion(const char* version)
{
    CoreUtilities::SetString(&m_version, version);
    Notify();
}

void CProductInfo::SetCopyright(const char* copyright)
{
    CoreUtilities::SetString(&m_copyright, copyright);
    Notify();
}

// The setters notify along the way, when just part of the fields is copied; at the last
// notification all are in place.
void CProductInfo::CopyFrom(const IConstProductInfo& source)
{
    CopyObjectInfo(source);
    SetComment(source.GetComment());
    SetCopyright(source.GetCopyright());
    SetName(source.GetName());
    // Read before storing: a source without a short name answers with its
    // name, and the source may be this object.
    const char* shortName = source.GetShortName();
    // Needs a source whose short name is not null, as strcmp does not accept null; the same holds
    // for the manufacturer below.
    if (std::strcmp(m_shortName.GetString(), shortName) != 0)
    {
        const Core::CCharString copy(shortName);
        m_shortName = copy;
        Notify();
    }
    SetVersion(source.GetVersion());
    const char* manufacturer = source.GetManufacturer();
    if (std::strcmp(m_manufacturer.GetString(), manufacturer) != 0)
    {
        const Core::CCharString copy(manufacturer);
        m_manufacturer = copy;
        Notify();
    }
    Notify();
}

} // namespace Orvex::DataModel::Objects
