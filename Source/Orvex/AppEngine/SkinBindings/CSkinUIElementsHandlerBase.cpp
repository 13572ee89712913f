#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"

namespace Orvex::AppEngine
{

CSkinUIElementsHandlerBase::CSkinUIElementsHandlerBase(Core::IMessageLog* log, CSkinParser* parser, ISkinUI& skinUI,
                                                       ISkinModel* parentModel)
    : m_log(log), m_skinUI(skinUI), m_parentModel(parentModel),
      m_modelFactory(log, parser, &skinUI.GetModel(), parentModel)
{
}

CSkinUIElementsHandlerBase::~CSkinUIElementsHandlerBase() = default;

ISkinModel& CSkinUIElementsHandlerBase::GetModelInUse()
{
    return m_parentModel != nullptr ? *m_parentModel : m_skinUI.GetModel();
}

CSkinUIElementsHandlerBase::SkinWidgetActionCommand* CSkinUIElementsHandlerBase::MakeSkinWidgetActionCommand(
    ISkinWidget& skinWidget, SkinWidgetActionMember member, const DataModel::Objects::IConstAction* action)
{
    using Command = Core::TArgCommand<ISkinWidget, const DataModel::Objects::IConstAction*>;
    return new SkinWidgetActionCommand(new Command(&skinWidget, member), action, true);
}

} // namespace Orvex::AppEngine
