/*
 * Expands a brace template for one parameter, taking each token's text from the parameter, its
 * info or the info's metadata. Numeric tokens share the member number converter, while
 * "{text_value}" and "{as_string}" use the parameter's own conversions. Changes to the converter
 * are relayed through a command to the change event, so listeners need to watch just one event.
 */
#include "Orvex/DataModel/Objects/CParamDataToText.h"

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/InfoText.h"
#include "Orvex/DataModel/Objects/BraceTemplate.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace Orvex::DataModel::Objects
{

namespace
{

constexpr char kDisplayNameItem[] = "display_name";

bool IsToken(const char* token, std::int32_t length, const char* name)
{
    // The lengths must match first, as strncmp alone would accept a mere prefix: "{min" has 4
    // characters against 5 in "{min}" and is refused here.
    return static_cast<std::size_t>(length) == std::strlen(name) && std::strncmp(token, name, length) == 0;
}

// Appends an array-new text produced by a converter and frees it.
void AppendOwned(Core::CCharString& text, char* owned)
{
    // The holder frees the text with delete[] even if Append throws; a null text adds nothing.
    std::unique_ptr<char[]> holder(owned);
    if (holder)
        text.Append(holder.get());
}

// The "display_name" text of the info's metadata, or its name.
void AppendDisplayName(Core::CCharString& text, const IConstParamInfo& info)
{
    // The factory hands out new objects; asking for one changes none of its
    // content, so the info's read-only view of it is enough.
    auto* metadata = const_cast<Runtime::IClonableNamedObjectsFactory*>(info.GetMetadata());
    const char* guid = Runtime::GUIDs::TypeGUID::IConstCaptureString;
    if (metadata != nullptr)
    {
        void* object = metadata->CreateObject(kDisplayNameItem, guid, nullptr);
        if (object != nullptr)
        {
            // The text is appended before the object is destroyed, since the returned pointer may
            // refer to memory the object owns.
            text.Append(InfoText::OrEmpty(static_cast<IConstCaptureString*>(object)->GetValue()));
            // A factory that answers false has not taken the object back, so it is deleted here.
            if (!metadata->DestroyObject(object, guid))
                delete static_cast<IConstCaptureString*>(object);
            // An existing item settles the result even when its text is empty; the name is used
            // just when there is no metadata or no such item.
            return;
        }
    }
    text.Append(InfoText::OrEmpty(info.GetName()));
}

} // namespace

CParamDataToText::CParamDataToText(const char* format, bool engineeringPrefixes, const char* templateText)
    : m_numberConverter(format, engineeringPrefixes, "{value}"),
      m_converterChangedCommand(this, &CParamDataToText::OnConverterChanged),
      m_template(InfoText::OrEmpty(templateText))
{
    // Connected in the body, when all members exist, because a notification ends in m_changeEvent,
    // the last one constructed.
    m_numberConverter.GetEventProvider().Connect(m_converterChangedCommand);
}

CParamDataToText::~CParamDataToText()
{
    // Members are destroyed in reverse order, the command before the converter, so without this
    // the converter would briefly keep a connection to a destroyed command.
    m_numberConverter.GetEventProvider().DisconnectAll(&m_converterChangedCommand);
}

void CParamDataToText::SetTemplate(const char* templateText)
{
    const char* text = InfoText::OrEmpty(templateText);
    if (std::strcmp(text, m_template.GetString()) == 0)
        return;
    m_template = text;
    m_changeEvent.Notify();
}

void CParamDataToText::OnConverterChanged()
{
    m_changeEvent.Notify();
}

void CParamDataToText::Format(const IConstCaptureParam& param, char** out) const
{
    if (out == nullptr)
        return;
    const IConstParamInfo& info = param.GetInfo();
    // The callback returns true once it has handled a token, and false to leave it as written.
    // With name "Gain", unit "dB" and a value formatted as "0.50", "{name}: {value} {unit} {x}"
    // becomes "Gain: 0.50 dB {x}".
    const Core::CCharString result = ExpandBraceTemplate(
        m_template, [this, &param, &info](const char* token, std::int32_t length, Core::CCharString& text) {
            if (IsToken(token, length, "{value}"))
                text.Append(m_numberConverter.FormatNumber(param.GetValue()));
            else if (IsToken(token, length, "{unit}"))
                text.Append(InfoText::OrEmpty(info.GetUnit()));
            else if (IsToken(token, length, "{min}"))
                text.Append(m_numberConverter.FormatNumber(info.GetMin()));
            else if (IsToken(token, length, "{max}"))
                text.Append(m_numberConverter.FormatNumber(info.GetMax()));
            else if (IsToken(token, length, "{default}"))
                text.Append(m_numberConverter.FormatNumber(info.GetDefault()));
            else if (IsToken(token, length, "{comment}"))
                text.Append(InfoText::OrEmpty(info.GetComment()));
            else if (IsToken(token, length, "{name}"))
                text.Append(InfoText::OrEmpty(info.GetName()));
            else if (IsToken(token, length, "{display_name}"))
                AppendDisplayName(text, info);
            else if (IsToken(token, length, "{text_value}"))
            {
                char* converted = nullptr;
                // This is the info's own converter, so the formatting options of m_numberConverter
                // have no effect on this token.
                info.GetValueToText().ValueToText(param.GetValue(), &converted);
                AppendOwned(text, converted);
            }
            else if (IsToken(token, length, "{as_string}"))
                AppendOwned(text, param.GetValueAsString());
            else
                return false;
            return true;
        });
    *out = CoreUtilities::CopyString(result.GetString());
}

} // namespace Orvex::DataModel::Objects
