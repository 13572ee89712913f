/*
 * Puts a fresh random GUID into a model string each time the action runs. Connect finds the string
 * by the id given at construction, and Execute formats sixteen random bytes and writes the text
 * inside one capture. MakeGuidText does the work without any action state.
 */
#include "Filters/App/CHalvaneGenerateGUIDAction.h"

#include "Filters/CHlvPlayerMetadata.h"
#include "Platform/OS/RandomBytes.h"

#include <cstdint>

namespace PluginsFilters
{

CHalvaneGenerateGUIDAction::CHalvaneGenerateGUIDAction(const char* stringId)
    : m_stringId(stringId != nullptr ? stringId : "")
{
}

bool CHalvaneGenerateGUIDAction::Connect(Orvex::AppEngine::IAppModelConnect& model)
{
    bool resolved = !m_stringId.IsEmpty();
    m_string = Resolve<Orvex::DataModel::ICaptureString>(model, m_stringId,
                                                          Orvex::AppEngine::GUIActions::kWritableStringKind, resolved);
    return resolved && m_string != nullptr;
}

void CHalvaneGenerateGUIDAction::Disconnect()
{
    m_string = nullptr;
}

void CHalvaneGenerateGUIDAction::Execute()
{
    if (m_string == nullptr)
        return;
    char* text = MakeGuidText();
    m_string->BeginCapture();
    // Without random bytes the old text is cleared, so it cannot be taken for a new GUID.
    m_string->SetValue(text != nullptr ? text : "");
    m_string->EndCapture();
    // delete[] accepts null, so the failure case needs no branch.
    delete[] text;
}

Orvex::AppEngine::ICustomActionFactory* CHalvaneGenerateGUIDActionFactory::Clone() const
{
    return new CHalvaneGenerateGUIDActionFactory();
}

Orvex::AppEngine::ICustomAction* CHalvaneGenerateGUIDActionFactory::CreateAction(
    const Orvex::Containers::IConstNamedAttributes& attributes)
{
    return new CHalvaneGenerateGUIDAction(
        Orvex::AppEngine::GUIActions::CGUIActionBase::ReadText(attributes, "string_id").GetString());
}

char* MakeGuidText()
{
    std::uint8_t guid[16];
    if (!Halvane::Platform::OS::GetRandomBytes(guid, sizeof(guid)))
        return nullptr;
    // 16 bytes give 32 digits, plus the NUL.
    char* text = new char[33];
    GuidToText(guid, text);
    return text;
}

} // namespace PluginsFilters
