/*
 * Forwards the text, description and change events of a watched string. SetString makes the one
 * connection, the forward command passes each later change on, and the getters read the string
 * afresh or fall back to a default while there is none.
 */
#include "Orvex/DataModel/Controls/CBaseStringViewer.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"

#include <cstring>

namespace Orvex::DataModel::Controls
{

namespace
{

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

CBaseStringViewer::CBaseStringViewer(const IConstCaptureString* string)
    : m_forwardCommand(this, &CBaseStringViewer::OnStringChanged)
{
    SetString(string);
}

CBaseStringViewer::~CBaseStringViewer()
{
    // Takes the command off the string's event while this object still exists.
    SetString(nullptr);
}

void CBaseStringViewer::SetString(const IConstCaptureString* string)
{
    // Copied: the old string may free its text before the comparison.
    Core::CCharString oldText;
    if (m_string != nullptr)
    {
        m_string->GetValueChangedEvent().DisconnectAll(&m_forwardCommand);
        oldText = OrEmpty(m_string->GetValue());
    }
    m_string = string;
    if (m_string == nullptr)
        return;
    m_string->GetValueChangedEvent().Connect(m_forwardCommand);
    // Null and empty text compare as equal, so going from no string to one with empty text
    // notifies nothing.
    if (std::strcmp(OrEmpty(m_string->GetValue()), oldText.GetString()) != 0)
        m_valueChangedEvent.Notify();
}

const char* CBaseStringViewer::GetValue() const
{
    return m_string != nullptr ? m_string->GetValue() : nullptr;
}

const Objects::IConstStringInfo& CBaseStringViewer::GetInfo() const
{
    return m_string != nullptr ? m_string->GetInfo() : m_defaultInfo;
}

char* CBaseStringViewer::GetValueAsString() const
{
    return m_string != nullptr ? m_string->GetValueAsString() : CoreUtilities::CopyString("");
}

} // namespace Orvex::DataModel::Controls
