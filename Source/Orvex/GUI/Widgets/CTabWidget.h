#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/GUI/CWidget.h"
#include "Platform/Windowing/Controls/ImageLists.h"

#include <cstdint>
#include <vector>

namespace Orvex::Graphics
{
class IBitmap;
}

namespace Orvex::GUI
{
class ICreatableWidget;
}

namespace Orvex::GUI::Widgets
{

// The layer's tab control ("SysTabControl32") as a native widget. Each tab
// has a page widget; a page gets its window (a child of the tab control) the
// first time its tab is selected, and only the selected tab's page is shown.
// Pages keep the position and size their owner gives them. Tabs may be added
// before the control exists: Create inserts them and applies the selection
// made meanwhile. GUI thread only.
class CTabWidget : public CWidget
{
public:
    // 200 x 200 until sized otherwise.
    CTabWidget();
    // Removes every tab (owned pages deleted), then the window goes.
    ~CTabWidget() override;

    CTabWidget(const CTabWidget&) = delete;
    CTabWidget& operator=(const CTabWidget&) = delete;

    // Appends a tab with a UTF-8 label (null reads as "") and an optional 16 x
    // 16 image (its native bitmap is copied into the widget's image list, made
    // with the first tab that has an image). An owned page (owned 1) is
    // deleted with the tabs; a null page makes a tab without a page.
    void AddTab(ICreatableWidget* page, const char* label, std::int32_t owned,
                const Graphics::IBitmap* image = nullptr);
    // Selects the tab without notifying anyone: the previous tab's page is
    // hidden, the new one's made if needed and shown. Without a window only
    // the choice is kept; a bad index changes nothing once the control exists.
    void SelectTab(int index);
    // The control's selection when it exists, else the kept choice; -1 for
    // none.
    int GetSelectedTab() const;
    int GetTabCount() const { return static_cast<int>(m_pages.size()); }
    // Removes every tab and the image list; owned pages are deleted, the
    // others are left to their owners.
    void RemoveAllTabs();

    // Makes the tab control inside the parent, inserts the tabs added so far
    // and applies the kept selection. True when the control was made.
    bool Create(IWidget& parent) override;

protected:
    void OnNativeEvent(INativeEvent& event) override;

private:
    struct CPage
    {
        ICreatableWidget* widget = nullptr;
        std::int32_t owned = 0;
        Core::CCharString label;
        int image = -1;
    };

    void InsertItem(int index, const CPage& page);
    void ShowSelectedPage();
    void HidePage(int index);
    int ControlSelection() const;

    Platform::Windowing::Controls::ImageListHandle m_images = nullptr;
    std::vector<CPage> m_pages;
    int m_selection = -1;
};

} // namespace Orvex::GUI::Widgets
