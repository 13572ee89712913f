#pragma once

// A skin host for tests of the skin UI builder until the real skin hosts
// exist: a generic window whose content is a light-widget adapter over a
// root light widget (the skin widget's native widget and light root, which
// draws the background the skin gave the skin widget), a
// recording skin UI with its own open list over a real skin model, and the
// recording skin widget's settings. The skin UI is torn down before the
// window, the model last, as a document holder unloads.
#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Support/CRecordingSkinUI.h"
#include "Support/CRecordingSkinWidget.h"

#include <memory>

namespace Orvex::Testing
{

class CTestSkinWidget : public CRecordingSkinWidget
{
public:
    CTestSkinWidget(AppEngine::ISkinUI& skinUI, GUI::IWidget* nativeWidget)
        : CRecordingSkinWidget(skinUI), m_nativeWidget(nativeWidget)
    {
    }
    GUI::IWidget* GetNativeWidget() override { return m_nativeWidget; }

private:
    GUI::IWidget* m_nativeWidget;
};

// The root's drawing: the skin widget's background over the root's size,
// as a skin widget paints it behind the skin; nothing while there is none.
class CSkinBackgroundGraphics final : public Graphics::C2DEmptyGraphics
{
public:
    // The holder of the skin widget's background, which outlives the
    // drawing.
    void SetBackground(const std::unique_ptr<Graphics::I2DGraphics>* background) { m_background = background; }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        Graphics::I2DGraphics* background = m_background != nullptr ? m_background->get() : nullptr;
        if (background == nullptr)
            return;
        if (background->GetSize() != GetSize())
            background->SetSize(GetSize());
        background->Draw(surface);
    }
    bool IsTransparent() override
    {
        return m_background == nullptr || m_background->get() == nullptr || (*m_background)->IsTransparent();
    }

private:
    const std::unique_ptr<Graphics::I2DGraphics>* m_background = nullptr;
};

struct CTestSkinHost
{
    // Without a light root the skin makes its own root light widget.
    explicit CTestSkinHost(bool withLightRoot = true)
    {
        window.SetContent(adapter.get(), false);
        rootGraphics->SetBackground(&skinWidget.background);
        if (withLightRoot)
            skinWidget.rootLightWidget = root;
    }
    ~CTestSkinHost()
    {
        // The document's root cells leave the cells they were placed in
        // before they go, as a document holder clears them.
        for (const std::unique_ptr<Layout::ILayoutCell>& cell : skinUI->layoutCells)
            cell->RemoveFromParent();
        // Disconnected, and the model's objects released, while the widgets
        // that its state objects follow still exist.
        skinUI->Disconnect();
        model.Clear();
        skinUI.reset();
        model.Clear();
        rootGraphics->SetBackground(nullptr);
    }

    AppEngine::CSkinModel model{nullptr, nullptr};
    AppEngine::CWidgetOpenList openList;
    std::unique_ptr<CRecordingSkinUI> skinUI = std::make_unique<CRecordingSkinUI>(model, &openList);
    GUI::CGenericWindow window;
    // Draws the skin widget's background (the skin widget is made after it).
    CSkinBackgroundGraphics* rootGraphics = new CSkinBackgroundGraphics;
    GUI::ILightWidget* root = new GUI::LightWidgets::CGraphicsLightWidget(rootGraphics, true);
    // Gone before the window it shows in.
    std::unique_ptr<GUI::CLightWidgetAdapter> adapter = std::make_unique<GUI::CLightWidgetAdapter>(root, true);
    CTestSkinWidget skinWidget{*skinUI, adapter.get()};
};

} // namespace Orvex::Testing
