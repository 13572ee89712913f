#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/TCommand.h"

namespace Orvex::AppEngine
{
class ISkinModel;
}

namespace Orvex::Audio::Plugin
{
using ISkinModel = AppEngine::ISkinModel;

// Keeps a global model's values in an XML file (root "Global", the values
// under a sub-object named after the model): read once at construction,
// rewritten at every watched change. Owned by the model it serves.
class CGlobalModelAutoLoadSaveUtility : public virtual Core::IDestroy
{
public:
    // objectName: the sub-object's name.
    CGlobalModelAutoLoadSaveUtility(ISkinModel& model, const char* path, const char* objectName);
    ~CGlobalModelAutoLoadSaveUtility() override;
    CGlobalModelAutoLoadSaveUtility(const CGlobalModelAutoLoadSaveUtility&) = delete;
    CGlobalModelAutoLoadSaveUtility& operator=(const CGlobalModelAutoLoadSaveUtility&) = delete;

    void Save();

private:
    void OnChanged();

    ISkinModel& m_model;
    bool m_dirty = false;
    Core::CCharString m_path;
    Core::CCharString m_objectName;
    Core::TCommand<CGlobalModelAutoLoadSaveUtility> m_saveCommand;
};

} // namespace Orvex::Audio::Plugin
