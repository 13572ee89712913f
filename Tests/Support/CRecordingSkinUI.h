#pragma once

#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/ISystemObject.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Layout/ILayoutCell.h"
#include "Orvex/Layout/ITableLayoutRow.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Testing
{

// A skin UI for tests of the builder side: it records every registration in
// order, owns what the real document holder owns, and runs the auxiliary
// objects as the holder's disconnection does (once each, in registration
// order, then deleted). The model and the open list are the test's; a test
// that asks for the open list without giving one fails on the null reference
// at once rather than later.
class CRecordingSkinUI : public AppEngine::ISkinUI
{
public:
    explicit CRecordingSkinUI(AppEngine::ISkinModel& model, AppEngine::ISkinWidgetOpenList* openList = nullptr)
        : m_model(model), m_openList(openList)
    {
    }

    ~CRecordingSkinUI() override { Disconnect(); }

    CRecordingSkinUI(const CRecordingSkinUI&) = delete;
    CRecordingSkinUI& operator=(const CRecordingSkinUI&) = delete;

    // The holder's disconnection as far as registrations go: the child
    // captures are forgotten, then each auxiliary object runs once and goes.
    void Disconnect()
    {
        childCaptures.clear();
        std::vector<std::unique_ptr<Core::ICommand>> objects = std::move(auxiliaryObjects);
        auxiliaryObjects.clear();
        for (const std::unique_ptr<Core::ICommand>& object : objects)
        {
            object->Execute();
            ++auxiliaryRuns;
        }
    }

    void AddFontFile(const char* path) override { fontFiles.emplace_back(path != nullptr ? path : ""); }
    void AddWindow(GUI::ISystemObject* window) override { windows.emplace_back(window); }
    void AddNativeWidget(GUI::IWidget* widget) override { nativeWidgets.emplace_back(widget); }
    void AddLightWidget(GUI::ILightWidget* widget) override { lightWidgets.emplace_back(widget); }
    void AddLayoutCell(Layout::ILayoutCell* cell) override { layoutCells.emplace_back(cell); }
    void AddTableRow(Layout::ITableLayoutRow* row) override { tableRows.push_back(row); }
    void AddAuxiliaryObject(Core::ICommand* object) override { auxiliaryObjects.emplace_back(object); }
    void AddChildCapture(Core::IConstCapture& capture) override { childCaptures.push_back(&capture); }
    void RemoveChildCapture(Core::IConstCapture& capture) override
    {
        childCaptures.erase(std::remove(childCaptures.begin(), childCaptures.end(), &capture), childCaptures.end());
    }
    AppEngine::ISkinWidgetOpenList& GetWidgetOpenList() override { return *m_openList; }
    bool SetWidgetOpenListHost(AppEngine::ISkinWidgetOpenList* host) override
    {
        openListHost = host;
        return true;
    }
    void AddUnloadCommand(Core::ICommand& command) override { unloadCommands.push_back(&command); }
    void RemoveUnloadCommand(Core::ICommand& command) override
    {
        unloadCommands.erase(std::remove(unloadCommands.begin(), unloadCommands.end(), &command), unloadCommands.end());
    }
    int GetRefreshPriority() const override { return refreshPriority; }
    void SetRefreshPriority(int priority) override { refreshPriority = priority; }
    double GetScale() const override { return scale; }
    AppEngine::ISkinModel& GetModel() override { return m_model; }
    System::IThreadInvoker* GetGUIThreadInvoker() override { return guiThreadInvoker; }
    bool IsLoaded() const override { return loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() override { return loadedChanged; }

    std::vector<std::string> fontFiles;
    std::vector<std::unique_ptr<GUI::ISystemObject>> windows;
    std::vector<std::unique_ptr<GUI::IWidget>> nativeWidgets;
    std::vector<std::unique_ptr<GUI::ILightWidget>> lightWidgets;
    std::vector<std::unique_ptr<Layout::ILayoutCell>> layoutCells;
    std::vector<Layout::ITableLayoutRow*> tableRows;
    std::vector<std::unique_ptr<Core::ICommand>> auxiliaryObjects;
    std::vector<Core::IConstCapture*> childCaptures;
    std::vector<Core::ICommand*> unloadCommands;
    AppEngine::ISkinWidgetOpenList* openListHost = nullptr;
    int refreshPriority = 0;
    double scale = 1.0;
    System::IThreadInvoker* guiThreadInvoker = nullptr;
    bool loaded = false;
    Core::CEventProvider loadedChanged;
    // How many auxiliary objects the disconnections ran.
    int auxiliaryRuns = 0;

private:
    AppEngine::ISkinModel& m_model;
    AppEngine::ISkinWidgetOpenList* m_openList;
};

} // namespace Orvex::Testing
