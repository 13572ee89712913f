/*
 * Keeps a list of page records in step with the tabs of a native tab control and shows the page of
 * the selected tab. A record's index in m_pages is also its tab's index in the control, and page
 * lookups rely on that. Before the control exists, AddTab and SelectTab only update members, which
 * Create then replays. Afterwards the control's own selection decides which page ShowSelectedPage
 * shows. Selections by code switch pages in SelectTab, those by the user through the control's two
 * notifications.
 */
#include "Orvex/GUI/Widgets/CTabWidget.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/GUI/ICreatableWidget.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/Widgets/NativeControls.h"
#include "Orvex/Graphics/IBitmap.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

namespace
{

constexpr int kImageSize = 16;
// The list starts with room for five images and grows by four when it is full.
constexpr int kInitialImages = 5;
constexpr int kImageGrowth = 4;

} // namespace

CTabWidget::CTabWidget()
{
    SetSize(Core::C2DSize(200, 200));
}

CTabWidget::~CTabWidget()
{
    // The native handle still belongs to the base part at this point, so the control can be told
    // to drop the image list before the list is destroyed.
    RemoveAllTabs();
}

void CTabWidget::AddTab(ICreatableWidget* page, const char* label, std::int32_t owned, const Graphics::IBitmap* image)
{
    CPage record;
    record.widget = page;
    record.owned = owned;
    record.label = label != nullptr ? label : "";
    if (image != nullptr && image->GetNativeHandle() != nullptr)
    {
        if (m_images == nullptr)
        {
            // Made with the first image and given to the control at once if there is one;
            // otherwise Create hands it over.
            m_images = C::ImageList_Create(kImageSize, kImageSize, C::ILC_COLORDDB, kInitialImages, kImageGrowth);
            if (HasNativeHandle())
                W::WindowSystem::Instance().Send(GetNativeHandle(), C::TCM_SETIMAGELIST, 0,
                                                 reinterpret_cast<W::LParam>(m_images));
        }
        record.image = C::ImageList_Add(m_images, image->GetNativeHandle(), nullptr);
    }
    // The record is stored before the control is asked for its selection, because ShowSelectedPage
    // looks the page up in m_pages.
    const int index = static_cast<int>(m_pages.size());
    m_pages.push_back(record);
    if (!HasNativeHandle())
    {
        // Made and shown by Create when its tab is the chosen one.
        if (page != nullptr && index != m_selection)
            page->Show(false);
        return;
    }
    InsertItem(index, m_pages.back());
    if (ControlSelection() == index)
        ShowSelectedPage();
    else if (page != nullptr)
        page->Show(false);
}

void CTabWidget::SelectTab(int index)
{
    m_selection = index;
    if (!HasNativeHandle())
        return;
    // TCM_SETCURSEL returns the tab selected before, or -1, and sends no selection notification,
    // so the pages have to be switched here. Selecting the current tab again hides its page and
    // then shows it.
    const auto previous = static_cast<int>(W::WindowSystem::Instance().Send(
        GetNativeHandle(), C::TCM_SETCURSEL, static_cast<W::WParam>(static_cast<std::intptr_t>(index)), 0));
    if (previous != -1)
        HidePage(previous);
    ShowSelectedPage();
}

int CTabWidget::GetSelectedTab() const
{
    return HasNativeHandle() ? ControlSelection() : m_selection;
}

void CTabWidget::RemoveAllTabs()
{
    if (HasNativeHandle())
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.Send(GetNativeHandle(), C::TCM_DELETEALLITEMS, 0, 0);
        // The control only borrows the list: it must not draw from it once
        // it is gone.
        system.Send(GetNativeHandle(), C::TCM_SETIMAGELIST, 0, 0);
    }
    if (m_images != nullptr)
    {
        C::ImageList_Destroy(m_images);
        m_images = nullptr;
    }
    // Taken out first: a page's deletion may reach back into the tabs.
    std::vector<CPage> pages;
    // With m_pages already empty, a call that comes back during a deletion counts no tabs, and
    // HidePage finds no record of a page being deleted.
    pages.swap(m_pages);
    for (CPage& page : pages)
    {
        if (page.owned != 0)
            delete page.widget;
    }
}

bool CTabWidget::Create(IWidget& parent)
{
    // The common controls have to be initialized before a window of the tab class is made.
    NativeControls::InitializeCommonControls();
    if (!CreateNativeControl(0, C::kTabControlClass, nullptr, W::WS_CHILD | W::WS_TABSTOP, &parent))
        return false;
    NativeControls::SendFont(GetNativeHandle(), nullptr);
    if (m_images != nullptr)
        W::WindowSystem::Instance().Send(GetNativeHandle(), C::TCM_SETIMAGELIST, 0,
                                         reinterpret_cast<W::LParam>(m_images));
    // Tabs added before the control existed are inserted before the kept
    // selection is applied, so that it has a tab to select.
    for (std::size_t index = 0; index < m_pages.size(); ++index)
        InsertItem(static_cast<int>(index), m_pages[index]);
    SelectTab(m_selection);
    return HasNativeHandle();
}

void CTabWidget::OnNativeEvent(INativeEvent& event)
{
    if (event.GetMessage() == WidgetMessages::kReflectedNotify && event.GetLParam() != 0)
    {
        const auto* header = reinterpret_cast<const C::NMHDR*>(event.GetLParam());
        if (header->code == C::TCN_SELCHANGING)
        {
            // At TCN_SELCHANGING the control still reports the old tab, so this hides the page
            // being left. The result 0 lets the change go on; TCN_SELCHANGE follows with the new
            // tab selected.
            HidePage(ControlSelection());
            event.SetResult(0);
            return;
        }
        if (header->code == C::TCN_SELCHANGE)
        {
            // Kept, so that a control made again opens on the user's tab.
            m_selection = ControlSelection();
            ShowSelectedPage();
            event.SetResult(0);
            return;
        }
    }
    CWidget::OnNativeEvent(event);
}

void CTabWidget::InsertItem(int index, const CPage& page)
{
    System::CWideStringConverter converter;
    C::TCITEMW item;
    item.mask = C::TCIF_TEXT | C::TCIF_IMAGE;
    item.pszText = converter.FromUTF8(page.label.GetString());
    // An image of -1, the record's default, gives a tab without an image.
    item.iImage = page.image;
    W::WindowSystem::Instance().Send(GetNativeHandle(), C::TCM_INSERTITEMW, static_cast<W::WParam>(index),
                                     reinterpret_cast<W::LParam>(&item));
}

void CTabWidget::ShowSelectedPage()
{
    if (!HasNativeHandle())
        return;
    // The control answers -1 when no tab is selected, which the range check turns into showing
    // nothing.
    const int selection = ControlSelection();
    if (selection < 0 || selection >= static_cast<int>(m_pages.size()))
        return;
    ICreatableWidget* page = m_pages[static_cast<std::size_t>(selection)].widget;
    if (page == nullptr)
        return;
    // The window is made on first use, as a child of this control, so pages never selected cost no
    // window.
    if (!page->HasNativeHandle())
        page->Create(*this);
    page->Show(true);
}

void CTabWidget::HidePage(int index)
{
    // Lets callers pass the control's answer unchecked, including -1 for no selection.
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    if (ICreatableWidget* page = m_pages[static_cast<std::size_t>(index)].widget)
        page->Show(false);
}

int CTabWidget::ControlSelection() const
{
    return static_cast<int>(W::WindowSystem::Instance().Send(GetNativeHandle(), C::TCM_GETCURSEL, 0, 0));
}

} // namespace Orvex::GUI::Widgets
