// What the GUI action tests share: a fake model holding strings, parameters
// and actions by id, the headless back end's dialog and message-box sinks
// (answered from what the test sets up), and actions made by their factories
// from ACTION attributes and connected with a listener.
#pragma once

#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/AppEngine/SkinModel/ModelActionTestSupport.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace OrvexTest
{

class GUIActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
        ASSERT_NE(backend, nullptr);
        dialogs = dynamic_cast<Platform::Windowing::HeadlessFileDialogSink*>(&backend->FileDialogs());
        boxes = dynamic_cast<Platform::Windowing::HeadlessMessageBoxSink*>(&backend->MessageBoxes());
        ASSERT_NE(dialogs, nullptr);
        ASSERT_NE(boxes, nullptr);
        dialogs->Clear();
        boxes->Clear();
    }

    void TearDown() override
    {
        if (dialogs != nullptr)
            dialogs->Clear();
        if (boxes != nullptr)
            boxes->Clear();
    }

    // An action made by the factory from the attributes and connected to the
    // model with the log as its listener (as the model does, only around
    // Connect); `connected` receives Connect's answer.
    std::unique_ptr<Orvex::AppEngine::ICustomAction> Make(
        Orvex::AppEngine::ICustomActionFactory&& factory,
        std::initializer_list<std::pair<const char*, const char*>> attributes, bool* connected = nullptr)
    {
        factory.SetContext(&log);
        std::unique_ptr<Orvex::AppEngine::ICustomAction> action(factory.CreateAction(MakeAttributes(attributes)));
        if (action == nullptr)
            return action;
        action->SetListener(&log);
        const bool result = action->Connect(model);
        action->SetListener(nullptr);
        if (connected != nullptr)
            *connected = result;
        return action;
    }

    static Platform::Windowing::FileDialogAnswer Chosen(const std::string& path)
    {
        Platform::Windowing::FileDialogAnswer answer;
        answer.outcome = Platform::Windowing::FileDialogOutcome::Chosen;
        answer.path = path;
        return answer;
    }

    CFakeAppModel model;
    Orvex::CoreUtilities::CMemMessageLog log;
    Platform::Windowing::HeadlessFileDialogSink* dialogs = nullptr;
    Platform::Windowing::HeadlessMessageBoxSink* boxes = nullptr;
};

} // namespace OrvexTest
