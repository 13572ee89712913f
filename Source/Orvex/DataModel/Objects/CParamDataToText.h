#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

namespace Orvex::DataModel::Objects
{

// Describes a parameter in words by a text template: "{value}", "{unit}",
// "{min}", "{max}", "{default}", "{comment}", "{name}", "{display_name}",
// "{text_value}" and "{as_string}" are replaced (tokens compare exactly);
// any other token stays as written, so a typing error shows. Numbers use the
// number converter's formatting options, which the owner sets; a change of
// them or of the template fires the change event. Single-threaded.
class CParamDataToText
{
public:
    CParamDataToText(const char* format, bool engineeringPrefixes, const char* templateText);
    virtual ~CParamDataToText();

    CParamDataToText(const CParamDataToText&) = delete;
    CParamDataToText& operator=(const CParamDataToText&) = delete;

    // *out receives a new text that the caller frees with delete[]; nothing
    // happens when out is null.
    virtual void Format(const IConstCaptureParam& param, char** out) const;

    // Null counts as "". Notifies only on a change.
    void SetTemplate(const char* templateText);
    const char* GetTemplate() const { return m_template.GetString(); }

    CParamValueToText& GetNumberConverter() { return m_numberConverter; }
    Core::IEventProvider& GetChangeEvent() const { return m_changeEvent; }

private:
    void OnConverterChanged();

    CParamValueToText m_numberConverter;
    Core::TCommand<CParamDataToText> m_converterChangedCommand;
    Core::CCharString m_template;
    mutable Core::CEventProvider m_changeEvent;
};

} // namespace Orvex::DataModel::Objects
