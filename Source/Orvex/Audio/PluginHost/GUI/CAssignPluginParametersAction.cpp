/*
 * Adds a touched hosted parameter to one entry of a mapping table held in a model property. Create
 * checks the attributes, Connect looks up the properties, and each touch then copies the table,
 * appends the parameter to the chosen entry if it is not there yet and writes the copy back. The
 * range check in Create also bounds how far a touch can grow the table.
 */
#include "Orvex/Audio/PluginHost/GUI/CAssignPluginParametersAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Audio/PluginHost/StoredList.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Orvex::Audio::PluginHost
{

namespace
{

// The whole text as a base-10 number; -1 otherwise.
std::int32_t ReadStrictIndex(const char* text)
{
    if (text == nullptr)
        return -1;
    const char* end = text + std::strlen(text);
    std::int32_t value = -1;
    // from_chars leaves value at -1 on failure and stops at the first character that is no digit,
    // so "12a" fails the at == end test. "-5" does parse, and the range check in Create turns it
    // away.
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && at != text ? value : -1;
}

} // namespace

AppEngine::ICustomAction* CAssignPluginParametersAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                                Core::IMessageLog* log)
{
    const std::int32_t mapped = ReadStrictIndex(attributes.GetAttribute("mapped_parameter_index"));
    // The table never holds more entries than a stored one may announce.
    if (mapped < 0 || mapped >= kMaxStoredListCount)
    {
        if (log != nullptr)
            log->LogMessage(Core::IMessageLog::kError, kBadIndexMessage, 0);
        return nullptr;
    }
    auto* action = new CAssignPluginParametersAction();
    action->mPluginPropertyId = SkinActions::ReadText(attributes, "plugin_property_id");
    action->mParamMappingPropertyId = SkinActions::ReadText(attributes, "param_mapping_property_id");
    action->mLearningStatusParamId = SkinActions::ReadText(attributes, "learning_status_param_id");
    action->mMappedParameterIndex = mapped;
    return action;
}

bool CAssignPluginParametersAction::Connect(AppEngine::IAppModelConnect& model)
{
    // The result is kept instead of returning early, so the other two lookups still run when the
    // shared one fails.
    const bool shared = ConnectShared(model);
    mParamMappingProperty = AppEngine::GetModelObject<DataModel::ICaptureCustomProperty>(
        model, mParamMappingPropertyId.c_str(), GetListener(), SkinActions::kObjectKind);
    ConnectStatusParam(model);
    return shared && mParamMappingProperty != nullptr;
}

void CAssignPluginParametersAction::Disconnect()
{
    DisconnectShared();
    mParamMappingProperty = nullptr;
}

void CAssignPluginParametersAction::OnParameterTouched(std::int32_t index)
{
    RunBeginCapture();
    if (mParamMappingProperty != nullptr)
    {
        const auto* current = static_cast<const CParamsMappingTable*>(
            mParamMappingProperty->GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
        mParamMappingProperty->BeginCapture();
        // The stored table is const, so the edit is made on a copy; a property without a table
        // starts from an empty one.
        CParamsMappingTable copy = current != nullptr ? *current : CParamsMappingTable();
        CParamsMappingTable::Entries& entries = copy.GetEntries();
        const auto k = static_cast<std::size_t>(mMappedParameterIndex);
        const CParamsMappingTable::PluginParamIndex target(mInputPropertyIndex, index);
        const auto samePair = [&target](const CParamsMappingTable::PluginParamIndex& record) {
            return record.pluginPropIndex == target.pluginPropIndex && record.paramIndex == target.paramIndex;
        };
        // With k = 3 and two entries the table grows to four, and entry 2 stays empty.
        if (entries.size() <= k)
            entries.resize(k + 1);
        std::vector<CParamsMappingTable::PluginParamIndex>& records = entries[k].records;
        // A pair already present skips SetValue, so a repeated touch leaves the value alone,
        // though the captures are still opened and closed.
        if (std::none_of(records.begin(), records.end(), samePair))
        {
            records.push_back(target);
            mParamMappingProperty->SetValue(copy);
        }
        mParamMappingProperty->EndCapture();
    }
    RunEndCapture();
}

} // namespace Orvex::Audio::PluginHost
