/*
 * Loads a model's values from an XML file on construction and writes them back when the model
 * reports a persistent change. OnChanged marks the values dirty and calls Save, which writes only
 * when that mark is set.
 */
#include "Orvex/Audio/Plugin/CGlobalModelAutoLoadSaveUtility.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Serialization/CXmlDataObject.h"

namespace Orvex::Audio::Plugin
{

namespace
{
constexpr const char* kGlobalRootName = "Global";
}

CGlobalModelAutoLoadSaveUtility::CGlobalModelAutoLoadSaveUtility(ISkinModel& model, const char* path,
                                                                 const char* objectName)
    : m_model(model), m_path(path), m_objectName(objectName),
      m_saveCommand(this, &CGlobalModelAutoLoadSaveUtility::OnChanged)
{
    Serialization::CXmlDataObject document(kGlobalRootName, 0);
    if (document.LoadFile(m_path.GetString()))
        document.ReadObject(m_objectName.GetString(), m_model);
    // Connected after the read, so values set while loading do not rewrite the file.
    m_model.GetPersistentChangeEvent().Connect(m_saveCommand);
}

CGlobalModelAutoLoadSaveUtility::~CGlobalModelAutoLoadSaveUtility()
{
    // The command is a member, so it must leave the event before it is destroyed.
    m_model.GetPersistentChangeEvent().DisconnectAll(&m_saveCommand);
}

void CGlobalModelAutoLoadSaveUtility::OnChanged()
{
    m_dirty = true;
    Save();
}

void CGlobalModelAutoLoadSaveUtility::Save()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    Serialization::CXmlDataObject document(kGlobalRootName, 0);
    // A failing write is ignored: the next change tries again.
    if (document.WriteObject(m_objectName.GetString(), m_model))
        document.SaveFile(m_path.GetString());
}

} // namespace Orvex::Audio::Plugin
