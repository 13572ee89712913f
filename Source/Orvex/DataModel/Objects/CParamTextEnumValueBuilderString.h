#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"

#include <cstdint>
#include <memory>

namespace Orvex::DataModel::Objects
{

class IParamInfo;
class IParamValueToText;

// A parameter's "enum_values" string: writing "Low;Mid;High" turns the
// parameter into an enumeration (names from its minimum, rounded, and the
// maximum following the number of names); writing "" gives it back its
// numeric converter. A new minimum re-bases the names.
//
// The description only borrows the builder's converters. When the builder is
// disconnected or destroyed while the description still shows one of them,
// the description is handed its numeric converter to own (or, without one,
// a default converter of its own), so it never points into a dead builder.
// The description itself must outlive the builder or be disconnected first.
class CParamTextEnumValueBuilderString : public CCaptureString, public virtual Core::IDisconnect
{
public:
    // Takes over the numeric converter (may be null) and lends it to the
    // description at once. A null description makes the builder inert.
    CParamTextEnumValueBuilderString(IParamInfo* description, IParamValueToText* numericConverter);
    ~CParamTextEnumValueBuilderString() override;

    void SetValue(const char* text) override;
    void SetOutOfBoundsText(const char* text);
    void SetCaseSensitive(bool caseSensitive);
    // Hands the description its converter again, so that texts made from it
    // are rebuilt (after the numeric converter's format changed).
    void Refresh();
    void Disconnect() override;

    const CEnumToText& GetEnumConverter() const { return m_enumConverter; }

    // The minimum rounded half away from zero: 0 for a NaN, and the nearest
    // 32-bit bound for values beyond it (infinities included).
    static std::int32_t RoundFirstValue(double minimum);

private:
    void ApplyNames();
    void OnInfoChanged();

    CEnumToText m_enumConverter;
    std::unique_ptr<IParamValueToText> m_numericConverter;
    IParamInfo* m_description;
    Core::TCommand<CParamTextEnumValueBuilderString> m_descriptionChangedCommand;
};

} // namespace Orvex::DataModel::Objects
