#pragma once

// Shared by the skin binding tests: an elements handler over the base with
// a few test elements, reading fixture documents of
// Tests/Data/AppEngine/SkinBindings through the landed model factory into a
// real skin model, with a recording skin UI.
#include "../ParserTestSupport.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"
#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/Controls/CStringViewer.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CImageCatalog.h"
#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Platform/Raster/Bitmaps.h"
#include "Support/CRecordingSkinUI.h"
#include "Support/CRecordingSkinWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace SkinBindingsTest
{

using Orvex::AppEngine::CSkinUIElementsHandlerBase;
using Orvex::Containers::IConstNamedAttributes;

inline std::string DataFile(const char* name)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/SkinBindings/" + name;
}

// A control of a given model-object kind that records what it was connected
// to and how often it was disconnected (each control shares one journal).
template <typename TObject>
class TRecordingControl : public Orvex::Core::TIConnect<TObject>, public Orvex::Core::IDisconnect
{
public:
    TRecordingControl(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name))
    {
    }
    void Connect(TObject& object) override
    {
        connected = &object;
        m_journal.push_back(m_name + " connected");
    }
    void Disconnect() override
    {
        connected = nullptr;
        m_journal.push_back(m_name + " disconnected");
    }
    TObject* connected = nullptr;

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

using CParamControl = TRecordingControl<Orvex::DataModel::ICaptureParam>;
using CActionControl = TRecordingControl<Orvex::DataModel::Objects::IConstAction>;

// A light widget that draws nothing and takes the mouse.
class CEmptyLightWidget : public Orvex::GUI::CLightWidget
{
public:
    using Orvex::GUI::CLightWidget::GetGraphics;
    Orvex::Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Orvex::Graphics::C2DEmptyGraphics m_graphics;
};

// A native widget that is never created: its size is what it was given.
class CUncreatedWidget final : public Orvex::GUI::CWidget
{
public:
    bool Create(Orvex::GUI::IWidget&) override { return false; }
};

// The handler the tests drive: its elements make the controls and widgets
// of the rows they test.
//   PARAM_CONTROL param_id         a writable-parameter control
//   ACTION_BUTTON action(_id), x_action(_id)   two action controls (no prefix, "x_")
//   STRING_VIEW string_id          the model's string viewer
//   PARAM_TEXT param_id            a parameter text viewer
//   PARAM_INFO param_info_id       a viewer configuration's description
//   WIDGET id, layout attributes   a light widget in its cell (not placed);
//                                  "scaling" scales the cell; the group,
//                                  layout and widget properties are exposed
//   NATIVE_WIDGET width, height    a native widget of 30 x 10 in its cell
//   PLACED_WIDGET                  the same, placed in the root cell, with
//                                  its cell options exposed
//   AXIS id, prefix                a viewer configuration with its axis
//                                  properties exposed under the prefix
//   SKIN                           the skin window properties of skinWidget
//   WINDOW id                      a window (never shown) with its
//                                  controller and properties
//   IMAGES image, image_disabled   slot 0 from "image", slot 1 from
//                                  "image" + "_disabled", and slot 7 (beyond
//                                  the three of the catalog) from "image";
//                                  the results go to imageResults
class CTestElementsHandler : public CSkinUIElementsHandlerBase
{
public:
    CTestElementsHandler(Orvex::Core::IMessageLog* log, Orvex::AppEngine::CSkinParser& parser,
                         Orvex::AppEngine::ISkinUI& skinUI, Orvex::AppEngine::ISkinModel* parentModel = nullptr)
        : CSkinUIElementsHandlerBase(log, &parser, skinUI, parentModel), skinWidget(skinUI), m_parser(parser)
    {
    }

    ~CTestElementsHandler() override
    {
        // Cells hold their widgets; the widgets go after them.
        root.RemoveAllCells();
        cells.clear();
        widgets.clear();
        nativeCells.clear();
        nativeWidgets.clear();
    }

    // Pre-parses (which records the ids the document refers to), then
    // builds; the model is built at the end of MODEL.
    bool Load(const char* name)
    {
        const std::string path = DataFile(name);
        GetModelFactory().PreParseModel(path.c_str());
        m_parser.ResetHandlers();
        m_parser.SetRootElementName("MODEL");
        GetModelFactory().RegisterHandlers();
        m_parser.RegisterStartElementHandler("PARAM_CONTROL", this, &CTestElementsHandler::StartParamControl);
        m_parser.RegisterStartElementHandler("ACTION_BUTTON", this, &CTestElementsHandler::StartActionButton);
        m_parser.RegisterStartElementHandler("STRING_VIEW", this, &CTestElementsHandler::StartStringView);
        m_parser.RegisterStartElementHandler("WIDGET", this, &CTestElementsHandler::StartWidget);
        m_parser.RegisterStartElementHandler("NATIVE_WIDGET", this, &CTestElementsHandler::StartNativeWidget);
        m_parser.RegisterStartElementHandler("PLACED_WIDGET", this, &CTestElementsHandler::StartPlacedWidget);
        m_parser.RegisterStartElementHandler("PARAM_TEXT", this, &CTestElementsHandler::StartParamText);
        m_parser.RegisterStartElementHandler("PARAM_INFO", this, &CTestElementsHandler::StartParamInfo);
        m_parser.RegisterStartElementHandler("AXIS", this, &CTestElementsHandler::StartAxis);
        m_parser.RegisterStartElementHandler("WINDOW", this, &CTestElementsHandler::StartWindow);
        m_parser.RegisterStartElementHandler("SKIN", this, &CTestElementsHandler::StartSkin);
        m_parser.RegisterStartElementHandler("IMAGES", this, &CTestElementsHandler::StartImages);
        return m_parser.ParseFile(path.c_str());
    }

    std::vector<std::string> journal;
    std::vector<std::unique_ptr<CParamControl>> paramControls;
    std::vector<std::unique_ptr<CActionControl>> actionControls;
    std::vector<std::unique_ptr<Orvex::DataModel::Controls::CStringViewer>> stringViews;
    std::vector<std::unique_ptr<CEmptyLightWidget>> widgets;
    std::vector<std::unique_ptr<Orvex::DataModel::Controls::CParamTextViewer>> textViewers;
    std::vector<std::unique_ptr<Orvex::DataModel::Controls::CParamViewerConfig>> configs;
    Orvex::Layout::CGroupLayoutCell root{0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical};
    std::vector<std::unique_ptr<Orvex::GUI::CLightWidgetLayoutCell>> cells;
    std::vector<Orvex::Layout::ILayoutOptions*> placedOptions;
    std::vector<std::unique_ptr<CUncreatedWidget>> nativeWidgets;
    std::vector<std::unique_ptr<Orvex::GUI::CGenericWindow>> windows;
    std::vector<std::unique_ptr<Orvex::GUI::CWidgetLayoutCell>> nativeCells;
    Orvex::Testing::CRecordingSkinWidget skinWidget;
    Orvex::Graphics::CDynamicImageCatalog catalog;
    std::vector<bool> imageResults;
    // After each IMAGES element: slot 0's alpha kind and slot 1's image.
    std::vector<bool> firstSlotAlpha;
    std::vector<const Orvex::Graphics::ISharedBitmap*> secondSlotImages;
    bool groupAttributesResult = true;

protected:
    bool ApplyGroupAttributes(Orvex::Layout::IGroupLayoutCell& cell, const IConstNamedAttributes& attributes) override
    {
        auto& group = dynamic_cast<Orvex::Layout::CGroupLayoutCell&>(cell);
        group.SetScaling(attributes.GetDoubleValue("scaling", 1.0));
        return groupAttributesResult && ExposeGroupProperties(group, attributes) &&
               ExposeLayoutOptions(group, attributes);
    }
    bool ApplyLayoutOptions(Orvex::Layout::IGroupLayoutCell&, const IConstNamedAttributes&) override { return true; }

    // An attribute present gives a 2 x 2 image and mask, with alpha when
    // its value ends in ".png".
    int LoadImageAttribute(const IConstNamedAttributes& attributes, const std::vector<const char*>& nameParts,
                           Orvex::Graphics::ISharedBitmap*& image, Orvex::Graphics::ISharedBitmap*& mouseMask) override
    {
        std::string name;
        for (const char* part : nameParts)
            name += part;
        const char* path = attributes.GetAttribute(name.c_str());
        if (path == nullptr)
            return 0;
        image = new Orvex::Graphics::CSharedBitmap(Platform::Raster::CreateDIBSection(2, 2, 32));
        mouseMask = new Orvex::Graphics::CSharedBitmap(Platform::Raster::CreateDIBSection(2, 2, 32));
        const std::string text = path;
        return text.size() >= 4 && text.compare(text.size() - 4, 4, ".png") == 0 ? 1 : 0;
    }

private:
    bool StartParamControl(const IConstNamedAttributes& attributes)
    {
        paramControls.push_back(
            std::make_unique<CParamControl>(journal, "control " + std::to_string(paramControls.size())));
        ConnectByAttribute<CParamControl, Orvex::DataModel::ICaptureParam>("param_id", *paramControls.back(),
                                                                           attributes);
        return true;
    }

    bool StartActionButton(const IConstNamedAttributes& attributes)
    {
        for (const char* prefix : {"", "x_"})
        {
            actionControls.push_back(std::make_unique<CActionControl>(journal, std::string(prefix) + "button"));
            ConnectByAttribute<CActionControl, Orvex::DataModel::Objects::IConstAction>(
                "action_id", *actionControls.back(), attributes, prefix);
        }
        return true;
    }

    bool StartStringView(const IConstNamedAttributes& attributes)
    {
        stringViews.push_back(std::make_unique<Orvex::DataModel::Controls::CStringViewer>());
        ConnectByAttribute<Orvex::DataModel::Controls::CStringViewer, Orvex::DataModel::IConstCaptureString>(
            "string_id", *stringViews.back(), attributes);
        return true;
    }

    // The element's size as the builder passes it: absent axes automatic,
    // negative values made 0.
    template <typename TCell, typename TWidget>
    TCell* AddSizedCell(TWidget* widget, const IConstNamedAttributes& attributes)
    {
        const int width = attributes.GetIntValue("width", -1);
        const int height = attributes.GetIntValue("height", -1);
        return AddLayoutCell(widget, attributes, Orvex::Core::C2DSize(width < 0 ? 0 : width, height < 0 ? 0 : height),
                             width < 0, height < 0, true);
    }

    bool StartWidget(const IConstNamedAttributes& attributes)
    {
        widgets.push_back(std::make_unique<CEmptyLightWidget>());
        auto* cell = AddSizedCell<Orvex::GUI::CLightWidgetLayoutCell>(widgets.back().get(), attributes);
        if (cell == nullptr)
            return false;
        cells.emplace_back(cell);
        return ExposeWidgetProperties(*widgets.back(), attributes, 1.0);
    }

    bool StartWindow(const IConstNamedAttributes& attributes)
    {
        windows.push_back(std::make_unique<Orvex::GUI::CGenericWindow>());
        return ExposeWindowProperties(*MakeWindowController(windows.back().get()), attributes);
    }

    bool StartNativeWidget(const IConstNamedAttributes& attributes)
    {
        nativeWidgets.push_back(std::make_unique<CUncreatedWidget>());
        nativeWidgets.back()->SetSize(Orvex::Core::C2DSize(30, 10));
        auto* cell = AddSizedCell<Orvex::GUI::CWidgetLayoutCell>(
            static_cast<Orvex::GUI::IWidget*>(nativeWidgets.back().get()), attributes);
        if (cell == nullptr)
            return false;
        nativeCells.emplace_back(cell);
        return true;
    }

    bool StartPlacedWidget(const IConstNamedAttributes& attributes)
    {
        if (!StartWidget(attributes))
            return false;
        placedOptions.push_back(root.AddCell(cells.back().get(), Orvex::Layout::CLayoutOptions(), 0));
        return ExposeCellOptions(*placedOptions.back(), attributes);
    }

    bool StartParamText(const IConstNamedAttributes& attributes)
    {
        textViewers.push_back(std::make_unique<Orvex::DataModel::Controls::CParamTextViewer>());
        ConnectByAttribute<Orvex::DataModel::Controls::CParamTextViewer, Orvex::DataModel::IConstCaptureParam>(
            "param_id", *textViewers.back(), attributes);
        return true;
    }

    bool StartParamInfo(const IConstNamedAttributes& attributes)
    {
        configs.push_back(std::make_unique<Orvex::DataModel::Controls::CParamViewerConfig>());
        ConnectParamInfo(*configs.back(), attributes);
        return true;
    }

    bool StartAxis(const IConstNamedAttributes& attributes)
    {
        configs.push_back(std::make_unique<Orvex::DataModel::Controls::CParamViewerConfig>());
        return ExposeViewerConfig(*configs.back(), attributes, attributes.GetAttribute("prefix"));
    }

    bool StartSkin(const IConstNamedAttributes& attributes)
    {
        return ExposeSkinWindowProperties(skinWidget, attributes);
    }

    bool StartImages(const IConstNamedAttributes& attributes)
    {
        catalog.SetCount(3);
        imageResults.push_back(SetImageFromAttributes(catalog, attributes, {"image"}, 0));
        imageResults.push_back(SetImageFromAttributes(catalog, attributes, {"image", "_disabled"}, 1));
        imageResults.push_back(SetImageFromAttributes(catalog, attributes, {"image"}, 7));
        firstSlotAlpha.push_back(catalog.GetImage(0) != nullptr && catalog.HasAlpha(0));
        secondSlotImages.push_back(catalog.GetImage(1));
        return true;
    }

    Orvex::AppEngine::CSkinParser& m_parser;
};

// A handler whose builder services do nothing, for tests that bring their
// own elements: Load pre-parses and parses a fixture with the model's
// handlers and those RegisterElements adds.
class CElementsTestHandlerBase : public CSkinUIElementsHandlerBase
{
public:
    CElementsTestHandlerBase(Orvex::Core::IMessageLog* log, Orvex::AppEngine::CSkinParser& parser,
                             Orvex::AppEngine::ISkinUI& skinUI, Orvex::AppEngine::ISkinModel* parentModel)
        : CSkinUIElementsHandlerBase(log, &parser, skinUI, parentModel), m_parser(parser)
    {
    }

    bool Load(const char* name)
    {
        const std::string path = DataFile(name);
        GetModelFactory().PreParseModel(path.c_str());
        m_parser.ResetHandlers();
        m_parser.SetRootElementName("MODEL");
        GetModelFactory().RegisterHandlers();
        RegisterElements(m_parser);
        return m_parser.ParseFile(path.c_str());
    }

protected:
    virtual void RegisterElements(Orvex::AppEngine::CSkinParser& parser) = 0;

    bool ApplyGroupAttributes(Orvex::Layout::IGroupLayoutCell&, const IConstNamedAttributes&) override { return true; }
    bool ApplyLayoutOptions(Orvex::Layout::IGroupLayoutCell&, const IConstNamedAttributes&) override { return true; }
    int LoadImageAttribute(const IConstNamedAttributes&, const std::vector<const char*>&,
                           Orvex::Graphics::ISharedBitmap*&, Orvex::Graphics::ISharedBitmap*&) override
    {
        return 0;
    }

private:
    Orvex::AppEngine::CSkinParser& m_parser;
};

// THandler is built from (log, parser, skin UI, parent model).
template <typename THandler>
struct TBindingsFixture
{
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::AppEngine::CSkinModel model{nullptr, nullptr, nullptr, &log};
    Orvex::Testing::CRecordingSkinUI skinUI{model};
    THandler handler;

    // With a parent model the handler builds a nested skin.
    explicit TBindingsFixture(Orvex::AppEngine::ISkinModel* parentModel = nullptr)
        : handler(&log, parser, skinUI, parentModel)
    {
    }

    // As the skin host unloads: the skin's connections are undone, the model
    // releases its objects (links included, which still listen to the cells'
    // and widgets' events), and only then the controls, cells and widgets go.
    ~TBindingsFixture()
    {
        skinUI.Disconnect();
        model.Clear();
    }

    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const std::string& message : AppEngineTest::Messages(log))
            if (message.rfind("E: ", 0) == 0)
                errors.push_back(message);
        return errors;
    }

    template <typename T>
    T* Find(const char* id)
    {
        auto* dictionary = dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&model.GetObjectsDictionary());
        return dictionary != nullptr ? dictionary->template GetObject<T>(id, false) : nullptr;
    }
};

using CBindingsFixture = TBindingsFixture<CTestElementsHandler>;

} // namespace SkinBindingsTest
