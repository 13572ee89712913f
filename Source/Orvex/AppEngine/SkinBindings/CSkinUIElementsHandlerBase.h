#pragma once

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::AppEngine
{

class ISkinUI;
class ISkinWidget;

// What the skin UI's elements handler shares with the element handlers
// while it builds one skin: the model factory that builds the skin's model
// and the skin UI that receives what the build makes. The members here bind
// built controls, cells and properties to the model; the builder services
// they call (group attributes, layout options, images) are the derived
// handler's. GUI thread only; the skin UI and the parent model are not owned
// and outlive the handler.
class CSkinUIElementsHandlerBase
{
public:
    // The command that calls the member of the skin widget with the action.
    using SkinWidgetActionCommand =
        Core::TArgCommandWrapper<Core::TArgCommand<ISkinWidget, const DataModel::Objects::IConstAction*>>;
    using SkinWidgetActionMember = void (ISkinWidget::*)(const DataModel::Objects::IConstAction*);

    // The factory builds into the skin UI's model; with a parent model it
    // resolves ids and exposure against the parent's objects.
    CSkinUIElementsHandlerBase(Core::IMessageLog* log, CSkinParser* parser, ISkinUI& skinUI,
                               ISkinModel* parentModel);
    virtual ~CSkinUIElementsHandlerBase();

    CSkinUIElementsHandlerBase(const CSkinUIElementsHandlerBase&) = delete;
    CSkinUIElementsHandlerBase& operator=(const CSkinUIElementsHandlerBase&) = delete;

    CSkinModelFactory& GetModelFactory() { return m_modelFactory; }
    ISkinUI& GetSkinUI() { return m_skinUI; }

    // A new command, owned by the caller, that calls the member of the skin
    // widget with the action (null allowed: the SKIN handler clears the
    // right-click action this way when the skin is disconnected).
    static SkinWidgetActionCommand* MakeSkinWidgetActionCommand(ISkinWidget& skinWidget, SkinWidgetActionMember member,
                                                                const DataModel::Objects::IConstAction* action);

protected:
    Core::IMessageLog* GetMessageLog() { return m_log; }
    // The model whose objects the bindings resolve and register: the
    // parent's when the handler has one, else the skin's own.
    ISkinModel& GetModelInUse();

private:
    Core::IMessageLog* m_log;
    ISkinUI& m_skinUI;
    ISkinModel* m_parentModel;
    CSkinModelFactory m_modelFactory;
};

} // namespace Orvex::AppEngine
