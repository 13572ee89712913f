#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstProductInfo.h"

namespace Orvex::DataModel::Objects
{

// A settable product description; every setter notifies the info-changed
// event.
class CProductInfo : public CObjectInfo, public virtual IConstProductInfo
{
public:
    using CObjectInfo::CopyFrom;
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    // Version and copyright may be null; the short name starts empty.
    CProductInfo(const char* manufacturer, const char* name, const char* version, const char* copyright,
                 const char* comment);
    // The short name becomes the source's GetShortName.
    explicit CProductInfo(const IConstProductInfo& source);
    CProductInfo(const CProductInfo& source);
    ~CProductInfo() override;

    CProductInfo& operator=(const CProductInfo& source);
    CProductInfo& operator=(const IConstProductInfo& source);

    const char* GetManufacturer() const override;
    const char* GetShortName() const override;
    const char* GetVersion() const override;
    const char* GetCopyright() const override;

    // A null text clears; always notify.
    void SetVersion(const char* version);
    void SetCopyright(const char* copyright);

    // Notifies at least five times (once per field set, plus a final one),
    // whatever changed.
    void CopyFrom(const IConstProductInfo& source);

private:
    Core::CCharString m_manufacturer;
    char* m_version = nullptr;
    char* m_copyright = nullptr;
    Core::CCharString m_shortName;
};

} // namespace Orvex::DataModel::Objects
