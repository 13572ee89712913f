/*
 * Checks the command that binds an action to a skin widget, with a recording widget and skin UI
 * standing in for real ones. A command holding the action is executed directly, and the widget's
 * context command must then run the counter. A second command, made with a null action, is handed
 * to the skin UI, which runs it on disconnect to take the binding away.
 */
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Support/CRecordingSkinUI.h"
#include "Support/CRecordingSkinWidget.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::AppEngine::CSkinUIElementsHandlerBase;
using Orvex::AppEngine::ISkinWidget;

struct CCounter
{
    void Count() { ++count; }
    int count = 0;
};

TEST(SkinWidgetActionCommand, BindsTheActionAndClearsItWhenTheSkinDisconnects)
{
    Orvex::AppEngine::CSkinModel model{nullptr, nullptr};
    Orvex::Testing::CRecordingSkinUI skinUI(model);
    Orvex::Testing::CRecordingSkinWidget widget(skinUI);
    CCounter counter;
    Orvex::DataModel::Objects::CAction action(new Orvex::Core::TCommand<CCounter>(&counter, &CCounter::Count), true);

    std::unique_ptr<CSkinUIElementsHandlerBase::SkinWidgetActionCommand> attach(
        CSkinUIElementsHandlerBase::MakeSkinWidgetActionCommand(widget, &ISkinWidget::AttachRightClickAction, &action));
    attach->Execute();
    ASSERT_NE(widget.GetContextCommand(), nullptr);
    widget.GetContextCommand()->Execute();
    EXPECT_EQ(counter.count, 1);

    // Adding the null-action command changes nothing yet; the binding must last until Disconnect
    // executes it.
    skinUI.AddAuxiliaryObject(
        CSkinUIElementsHandlerBase::MakeSkinWidgetActionCommand(widget, &ISkinWidget::AttachRightClickAction, nullptr));
    EXPECT_NE(widget.GetContextCommand(), nullptr) << "cleared only when the skin disconnects";
    skinUI.Disconnect();
    EXPECT_EQ(widget.GetContextCommand(), nullptr);
    EXPECT_EQ(skinUI.auxiliaryRuns, 1);
    skinUI.Disconnect();
    EXPECT_EQ(skinUI.auxiliaryRuns, 1) << "each auxiliary object runs once";
}

} // namespace
