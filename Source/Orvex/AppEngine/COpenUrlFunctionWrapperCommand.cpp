/*
 * Hands the bound string's current text to the desktop when it is a web address. Connect keeps a
 * pointer, Execute fetches the text and lets IsOpenableUrl decide, and Disconnect clears the
 * pointer so that a later Execute returns at once.
 */
#include "Orvex/AppEngine/COpenUrlFunctionWrapperCommand.h"

#include "Orvex/System/FilesAndFolders.h"

#include <cstring>
#include <strings.h>

namespace Orvex::AppEngine
{

namespace
{

bool HasSchemePrefix(const char* text, const char* scheme)
{
    const std::size_t length = std::strlen(scheme);
    return strncasecmp(text, scheme, length) == 0 && text[length] != '\0';
}

bool HasControlCharacter(const char* text)
{
    for (const char* at = text; *at != '\0'; ++at)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
        // characters.
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

} // namespace

void COpenUrlFunctionWrapperCommand::Execute()
{
    if (m_url == nullptr)
        return;
    const char* const text = m_url->GetValue();
    if (!IsOpenableUrl(text))
        return;
    System::ShowInExplorer(text, nullptr);
}

void COpenUrlFunctionWrapperCommand::Disconnect()
{
    m_url = nullptr;
}

void COpenUrlFunctionWrapperCommand::Connect(DataModel::IConstCaptureString& url)
{
    m_url = &url;
}

bool COpenUrlFunctionWrapperCommand::IsOpenableUrl(const char* text)
{
    if (text == nullptr)
        return false;
    return (HasSchemePrefix(text, "http://") || HasSchemePrefix(text, "https://")) && !HasControlCharacter(text);
}

} // namespace Orvex::AppEngine
