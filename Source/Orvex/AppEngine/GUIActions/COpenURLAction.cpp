/*
 * Hands an address or a path to the desktop, optionally with a program to open it. Execute picks
 * the text from the connected string or else the attribute, resolves it when root folders are set,
 * and stops if IsOpenableTarget refuses it. The program's name is taken from the attribute alone.
 */
#include "Orvex/AppEngine/GUIActions/COpenURLAction.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"

#include <cstring>
#include <strings.h>

namespace Orvex::AppEngine::GUIActions
{

namespace
{

bool HasAddressScheme(const char* text)
{
    for (const char* scheme : {"http://", "https://", "file://"})
    {
        const std::size_t length = std::strlen(scheme);
        if (strncasecmp(text, scheme, length) == 0 && text[length] != '\0')
            return true;
    }
    return false;
}

} // namespace

ICustomAction* COpenURLAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new COpenURLAction(attributes);
}

COpenURLAction::COpenURLAction(const Containers::IConstNamedAttributes& attributes)
    : m_url(ReadText(attributes, "url")), m_application(ReadText(attributes, "application")),
      m_urlStringId(ReadText(attributes, "url_string_id")),
      m_applicationStringId(ReadText(attributes, "application_string_id")),
      m_rootPathIndexParamId(ReadText(attributes, "root_path_index_param_id"))
{
    SetRootFolders(attributes.GetAttribute("root_path"));
}

bool COpenURLAction::IsOpenableTarget(const char* target)
{
    if (target == nullptr || target[0] == '\0' || target[0] == '-')
        return false;
    for (const char* c = target; *c != '\0'; ++c)
    {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and fall
        // below 0x20, refusing paths with accented letters.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    // A text with any other scheme passes only if a file of exactly that name exists.
    return HasAddressScheme(target) || System::FileExists(target);
}

bool COpenURLAction::Connect(IAppModelConnect& model)
{
    bool resolved = true;
    m_urlString = Resolve<DataModel::IConstCaptureString>(model, m_urlStringId, kStringKind, resolved);
    // Looked up so that a wrong id is reported; its text never names the
    // program that is started.
    Resolve<DataModel::IConstCaptureString>(model, m_applicationStringId, kStringKind, resolved);
    m_rootPathIndexParam =
        Resolve<DataModel::IConstCaptureParam>(model, m_rootPathIndexParamId, kParameterKind, resolved);
    return true;
}

void COpenURLAction::Disconnect()
{
    m_urlString = nullptr;
    m_rootPathIndexParam = nullptr;
}

void COpenURLAction::Execute()
{
    Core::CCharString url(m_urlString != nullptr ? ReadString(m_urlString) : m_url.GetString());
    Core::CCharString application(m_application);
    // An application without an address is still a valid request, so only the lack of both ends
    // here.
    if (url.IsEmpty() && application.IsEmpty())
        return;
    CoreUtilities::NormalizePath(application);
    // Without root folders the address stays exactly as written.
    if (!GetRootFolders().IsEmpty())
    {
        CoreUtilities::NormalizePath(url);
        ResolveAgainstRootFolders(url, ReadIndex(m_rootPathIndexParam, -1));
    }
    // An empty text bypasses the check, which would refuse it, so that a program can be started
    // without a target.
    if (!url.IsEmpty() && !IsOpenableTarget(url.GetString()))
        return;
    System::ShowInExplorer(url.GetString(), application.IsEmpty() ? nullptr : application.GetString());
}

} // namespace Orvex::AppEngine::GUIActions
