#pragma once

#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentData.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/CCapture.h"

#include <memory>
#include <string>

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

class ISubSkinSource;

// Binds "<id>.persistent_data" to a sub-skin: its value is which document the
// sub-skin shows and the state of the sub-skin's model, taken once after any
// number of changes, when next read; writing a value (a preset, a plug-in
// state) reloads that document and applies that state, but only a source the
// enclosing skin could load itself (a file inside its folder, or the markup
// the element declares): anything else keeps the current sub-skin, applies
// nothing and logs an error. The sub-skin and the log are not owned; the
// wrapper is disconnected before the sub-skin goes. GUI thread only.
class CSubSkinPersistentWrapper final : public Core::IDisconnect
{
public:
    CSubSkinPersistentWrapper(ISubSkinSource& subSkin, const char* skinFolder, const char* declaredMarkup,
                              Core::IMessageLog* log);
    ~CSubSkinPersistentWrapper() override;

    CSubSkinPersistentWrapper(const CSubSkinPersistentWrapper&) = delete;
    CSubSkinPersistentWrapper& operator=(const CSubSkinPersistentWrapper&) = delete;

    const DataModel::Objects::IDynamicPropertyValue& GetValue();
    void SetValue(const DataModel::Objects::IDynamicPropertyValue& value);
    Core::IEventProvider& GetValueChangedEvent() { return m_valueChanged; }
    Core::CCapture& GetCapture() { return m_capture; }

    void Disconnect() override;

private:
    void OnReloaded();
    void OnModelChanged();
    void ApplyRefused(const char* source);

    ISubSkinSource* m_subSkin;
    std::string m_skinFolder;
    std::string m_declaredMarkup;
    Core::IMessageLog* m_log;
    Core::CEventProvider m_valueChanged;
    Core::CCapture m_capture;
    CSubSkinPersistentData m_cached;
    bool m_stale = true;
    bool m_applying = false;
    Core::TCommand<CSubSkinPersistentWrapper> m_onSourceChanged{this, &CSubSkinPersistentWrapper::OnReloaded};
    Core::TCommand<CSubSkinPersistentWrapper> m_onLoaded{this, &CSubSkinPersistentWrapper::OnReloaded};
    Core::TCommand<CSubSkinPersistentWrapper> m_onModelChanged{this, &CSubSkinPersistentWrapper::OnModelChanged};
};

} // namespace Orvex::AppEngine
