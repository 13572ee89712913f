#pragma once

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/CObjectInfo.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A filter's product description. Name and description are the object info's
// name and comment. The setters notify the changed event only on a real
// change. Single-threaded.
class CFilterProductInfo : public DataModel::CObjectInfo, public virtual IConstFilterProductInfo
{
public:
    using DataModel::CObjectInfo::CopyFrom;

    // Null texts are empty.
    CFilterProductInfo(const char* manufacturer = nullptr, const char* name = nullptr, const char* version = nullptr,
                       const char* copyright = nullptr, const char* description = nullptr,
                       std::int32_t category = kFilterCategoryUndefined, const char* shortName = nullptr);
    explicit CFilterProductInfo(const IConstFilterProductInfo& other);
    CFilterProductInfo(const CFilterProductInfo& other);
    CFilterProductInfo& operator=(const CFilterProductInfo&) = delete;

    const char* GetManufacturer() const override { return m_manufacturer.GetString(); }
    const char* GetShortName() const override;
    const char* GetVersion() const override { return m_version.GetString(); }
    const char* GetCopyright() const override { return m_copyright.GetString(); }
    std::int32_t GetCategory() const override { return m_category; }

    void SetManufacturer(const char* text) { SetText(m_manufacturer, text); }
    void SetShortName(const char* text) { SetText(m_shortName, text); }
    void SetVersion(const char* text) { SetText(m_version, text); }
    void SetCopyright(const char* text) { SetText(m_copyright, text); }
    void SetCategory(std::int32_t category);

    // The object info, then each field with the compare-and-notify rule, then
    // one more notification.
    void CopyFrom(const IConstFilterProductInfo& other);

    Core::IEventProvider& GetChangedEvent() { return m_changed; }

    // The short name as set (empty when none), without the fall-back to the name.
    const char* GetOwnShortName() const { return m_shortName.GetString(); }
    // The same for any product info: a short name equal to the name counts as
    // none.
    static const char* GetOwnShortName(const IConstFilterProductInfo& info);

private:
    void SetText(Core::CCharString& field, const char* text);

    Core::CCharString m_manufacturer;
    Core::CCharString m_shortName;
    Core::CCharString m_version;
    Core::CCharString m_copyright;
    std::int32_t m_category;
    Core::CEventProvider m_changed;
};

} // namespace Orvex::Audio::DSP
