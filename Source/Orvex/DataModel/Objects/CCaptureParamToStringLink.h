#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TBaseCaptureObjectLink.h"

namespace Orvex::DataModel::Objects
{

// Writes a formatted description of a parameter (see CParamDataToText; the
// parameter's own text by default) into a string, again whenever the
// parameter, its description or the formatter changes. A new source's text
// is written even while the link is disabled, unless trigger on modify.
class CCaptureParamToStringLink : public TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>
{
public:
    explicit CCaptureParamToStringLink(IConstCaptureParam* source = nullptr, ICaptureString* target = nullptr);
    ~CCaptureParamToStringLink() override;

    CParamDataToText& GetFormatter() { return m_formatter; }

protected:
    void Update() override;
    void BeforeSourceChange() override;
    void AfterSourceChange() override;

private:
    void UpdateUnlessTriggerOnModify();

    CParamDataToText m_formatter;
    Core::TCommand<CCaptureParamToStringLink> m_formatterChangedCommand;
    Core::TCommand<CCaptureParamToStringLink> m_sourceInfoCommand;
};

} // namespace Orvex::DataModel::Objects
