/*
 * Keeps what a builder sets on a skin widget in public members, so that a test can read it back.
 * The background graphics are owned and replaced on each set, while the skin UI and the root light
 * widget are only borrowed. Both ways of setting the right-click command end in
 * SetRightClickAction, which alone decides whether the previous command is deleted. Within the
 * class only SetLoaded fires the loaded event.
 */
#pragma once

#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/DataModel/Objects/IConstAction.h"

#include <memory>
#include <string>

namespace Orvex::Testing
{

// A skin widget for tests of the builder side: the SKIN element's settings
// in plain members, a loaded flag the test drives (SetLoaded notifies), the
// window opacity stored as given and the right-click command as set.
class CRecordingSkinWidget : public AppEngine::ISkinWidget
{
public:
    explicit CRecordingSkinWidget(AppEngine::ISkinUI& skinUI) : m_skinUI(skinUI) {}

    // Setting null deletes a right-click command that is still owned and leaves a borrowed one
    // alone.
    ~CRecordingSkinWidget() override { SetRightClickAction(nullptr, false); }

    CRecordingSkinWidget(const CRecordingSkinWidget&) = delete;
    CRecordingSkinWidget& operator=(const CRecordingSkinWidget&) = delete;

    void SetLoaded(bool value)
    {
        // Repeating the current value notifies nobody. A real change is stored before the event
        // fires, so a handler that calls IsLoaded sees the new value.
        if (loaded == value)
            return;
        loaded = value;
        loadedChanged.Notify();
    }

    GUI::IWidget* GetNativeWidget() override { return nullptr; }
    GUI::ILightWidget* GetRootLightWidget() override { return rootLightWidget; }
    void SetAuthor(const char* text) override { author = Text(text); }
    void SetComment(const char* text) override { comment = Text(text); }
    void SetName(const char* text) override { name = Text(text); }
    void SetLanguageVersion(const char* text) override { languageVersion = Text(text); }
    void SetEngineVersion(const char* text) override { engineVersion = Text(text); }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    void SetShowMessages(bool show) override { showMessages = show; }
    void SetLogFilePath(const char* text) override { logFilePath = Text(text); }
    AppEngine::ISkinUI& GetSkinUI() override { return m_skinUI; }
    void SetRefreshPriority(int priority) override { refreshPriority = priority; }
    bool IsLoaded() const override { return loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() override { return loadedChanged; }
    void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) override { background.reset(graphics); }
    void SetWindowOpacity(double opacity) override { windowOpacity = opacity; }
    double GetWindowOpacity() const override { return windowOpacity; }
    void SetRightClickAction(Core::ICommand* command, bool owned) override
    {
        // Setting A as owned and then A again as borrowed keeps A alive and only clears the
        // ownership; setting B after an owned A deletes A.
        if (m_rightClickOwned && m_rightClick != command)
            delete m_rightClick;
        m_rightClick = command;
        m_rightClickOwned = owned;
        // Counts each call, including those with null, with an unchanged command or through
        // AttachRightClickAction.
        ++rightClickSets;
    }
    void AttachRightClickAction(const DataModel::Objects::IConstAction* action) override
    {
        // The host runs the action it is given; the interface hands it out
        // read-only because the model keeps it.
        SetRightClickAction(const_cast<DataModel::Objects::IConstAction*>(action), false);
    }
    Core::ICommand* GetContextCommand() override { return m_rightClick; }

    std::string author, comment, name, languageVersion, engineVersion, logFilePath;
    bool showInfo = false;
    bool showWarnings = true;
    bool showMessages = true;
    int refreshPriority = 0;
    bool loaded = false;
    Core::CEventProvider loadedChanged;
    std::unique_ptr<Graphics::I2DGraphics> background;
    double windowOpacity = 1.0;
    GUI::ILightWidget* rootLightWidget = nullptr;
    int rightClickSets = 0;

private:
    // A std::string must not be built from a null pointer, so null becomes empty text, and the two
    // read back alike.
    static std::string Text(const char* text) { return text != nullptr ? text : ""; }

    AppEngine::ISkinUI& m_skinUI;
    Core::ICommand* m_rightClick = nullptr;
    bool m_rightClickOwned = false;
};

} // namespace Orvex::Testing
