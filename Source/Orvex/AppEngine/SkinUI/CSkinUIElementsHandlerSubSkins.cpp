/*
 * Turns sub-skin elements and recorded collection content into widgets and item factories that do
 * their building later, when the parser has moved on. CaptureState links the two: it records the
 * current cell, table, window, font and insertion point, and the result travels with a cloned
 * parser context. A sub-skin element has two passes: the PreParse methods use a temporary widget
 * to learn which objects the content requires, and the Handle methods create the lasting widget,
 * expose its properties and queue its first load. Widgets come from a registered maker, so one
 * must be registered before either pass meets a sub-skin with content.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserContext.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/SkinUI/CSkinUICollectionItemFactory.h"
#include "Orvex/AppEngine/SkinUI/CSubSkinNestingScope.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolderMaker.h"
#include "Orvex/AppEngine/SkinUI/ISubSkinLightWidget.h"
#include "Orvex/AppEngine/SkinUI/ISubSkinLightWidgetMaker.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Orvex/Layout/IGroupLayoutCell.h"

#include <atomic>
#include <memory>
#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

// Atomic, so a maker can be registered on one thread and looked up on another. The pointers do not
// own their makers: registering replaces the old pointer without deleting anything.
std::atomic<ISubSkinLightWidgetMaker*> g_subSkinMaker{nullptr};
std::atomic<ISkinItemHolderMaker*> g_itemHolderMaker{nullptr};

bool IsEmpty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

// The first load of a sub-skin, after the enclosing skin is built: one more
// level of nesting while it runs, since the load reads the sub-skin's own
// sub-skins.
class CStartSubSkinCommand final : public Core::TIReturnCommand<bool>
{
public:
    CStartSubSkinCommand(ISubSkinLightWidget& subSkin, const char* tag, Core::IMessageLog* log)
        : m_subSkin(subSkin), m_tag(tag), m_log(log)
    {
    }

    // A refused scope returns false without loading. The scope is a local, so it stays entered
    // until RequestLoad has returned.
    bool Execute() override
    {
        const CSubSkinNestingScope scope(m_tag.c_str(), m_log);
        return scope.IsEntered() && m_subSkin.RequestLoad();
    }

private:
    // The sub-skin and the log are only referred to and must still exist when the command runs;
    // StartSubSkin first hands the widget to the skin UI. The tag is copied, as the caller's text
    // need not last that long.
    ISubSkinLightWidget& m_subSkin;
    std::string m_tag;
    Core::IMessageLog* m_log;
};

} // namespace

void ISubSkinLightWidgetMaker::Register(ISubSkinLightWidgetMaker* maker)
{
    g_subSkinMaker.store(maker);
}

// Null until a maker is registered, and again after Register(nullptr); MakeSubSkinWidget checks
// for this.
ISubSkinLightWidgetMaker* ISubSkinLightWidgetMaker::GetRegistered()
{
    return g_subSkinMaker.load();
}

void ISkinItemHolderMaker::Register(ISkinItemHolderMaker* maker)
{
    g_itemHolderMaker.store(maker);
}

ISkinItemHolderMaker* ISkinItemHolderMaker::GetRegistered()
{
    return g_itemHolderMaker.load();
}

// ---- State records ----

std::unique_ptr<CSkinUIElementsHandler::CHandlerState> CSkinUIElementsHandler::CaptureState() const
{
    // Takes a snapshot for content that is built later, by a collection factory or a sub-skin
    // widget, when the handler's own stacks have changed.
    auto state = std::make_unique<CHandlerState>();
    state->layoutCell = GetCurrentLayoutCell();
    // The position is stored beside the cell because the rest of the skin may add to the same cell
    // before the deferred content is built. The table row below is recorded for the same reason.
    state->layoutCellPosition = state->layoutCell != nullptr ? state->layoutCell->GetInsertAfter() : nullptr;
    state->table = GetCurrentTable();
    state->tablePosition = state->table != nullptr ? state->table->GetInsertAfterRow() : nullptr;
    const CWidgetLevel& top = TopLevel();
    state->level.window = top.window;
    state->level.nativeParent = top.nativeParent;
    state->level.lightContainer = top.lightContainer;
    state->insertion = GetInsertionState();
    // The innermost open window supplies the list, or the defaults do when no window is open. In
    // item mode the field keeps its initial value.
    if (!m_itemMode)
        state->openList = !m_windows.empty() ? m_windows.back() : m_defaults->openList;
    state->font.Assign(GetCurrentFont());
    state->fontSizeMode = GetCurrentFontSizeMode();
    state->textColor = GetCurrentTextColor();
    state->lightMode = m_defaults->lightMode;
    state->object3D = GetCurrent3DObject();
    state->last3DObject = m_last3DObject;
    return state;
}

std::unique_ptr<CSkinUIElementsHandler::CHandlerState> CSkinUIElementsHandler::CaptureStateForNextItem() const
{
    // Starts from the defaults this item was given, not from the current state, so a font or
    // container changed inside one item does not carry over to the next. Only the insertion points
    // and the last 3D object are brought up to date.
    auto state = std::make_unique<CHandlerState>(*m_defaults);
    if (!m_insertions.empty())
        state->insertion = m_insertions.back();
    // After what this item finished: its last 3D object, its last cell and
    // its last table row.
    state->last3DObject = m_last3DObject;
    // The cell is the same one as before, but its insertion point has moved past what this item
    // added. Asking again puts the next item after this one, not ahead of it.
    if (state->layoutCell != nullptr)
        state->layoutCellPosition = state->layoutCell->GetInsertAfter();
    if (state->table != nullptr)
        state->tablePosition = state->table->GetInsertAfterRow();
    return state;
}

// ---- Collections ----

bool CSkinUIElementsHandler::EndRecordedCollection(bool forEach)
{
    // With no parser or no recorded content there is nothing to repeat, and the element ends
    // successfully.
    if (m_parser == nullptr)
        return true;
    IParsedTemplate* recorded = m_parser->TakeRecordedContent(nullptr);
    if (recorded == nullptr)
        return true;
    // Captured at the end of the element, so the items are later placed where the collection
    // stands in the skin.
    const std::unique_ptr<CHandlerState> state = CaptureState();
    // The factory gets the recorded template, the state and its own parser context, which lets it
    // create items after this parse is over.
    auto* factory = new CSkinUICollectionItemFactory(GetOwnerSkinUI(), recorded, m_resources, *state,
                                                     m_parser->CloneContext(GetModelFactory().GetItemContextFlags()),
                                                     GetMessageLog());
    factory->SetCustomActionFactories(GetModelFactory());
    // Deleted by the model factory when no collection waits for it.
    return forEach ? GetModelFactory().SetPendingForEachItemFactory(factory)
                   : GetModelFactory().SetPendingCollectionItemFactory(factory);
}

bool CSkinUIElementsHandler::EndSkinCollection()
{
    return EndRecordedCollection(false);
}

bool CSkinUIElementsHandler::EndSkinForEach()
{
    return EndRecordedCollection(true);
}

// ---- Sub-skins ----

int CSkinUIElementsHandler::GetSubSkinImportFlags(const Attributes& attributes)
{
    // The file and folder context is always passed on; the other three are passed unless switched
    // off. With import_variables="false" the result is the file and folder, templates and
    // definitions flags.
    int flags = CSkinParser::kContextFileAndFolder;
    if (!attributes.IsFalse("import_variables"))
        flags |= CSkinParser::kContextVariables;
    if (!attributes.IsFalse("import_templates"))
        flags |= CSkinParser::kContextTemplates;
    if (!attributes.IsFalse("import_defines"))
        flags |= CSkinParser::kContextDefinitions;
    return flags;
}

// Derives the attributes of the sub-skin inside a window from those of the window element. Both
// passes use it, so the names required while pre-parsing match the names exposed later.
Containers::CNamedAttributes CSkinUIElementsHandler::MakeWindowContentAttributes(const Attributes& attributes)
{
    Containers::CNamedAttributes content;
    attributes.CopyValuesWithPrefix(content, nullptr);
    const char* id = attributes.GetAttribute("id");
    // Keeps the content's objects apart from the window's own: for a window "main" the source
    // property is named "main.content.src".
    if (!IsEmpty(id))
        content.SetAttribute("id", (std::string(id) + ".content").c_str());
    // These were written for the window. If they were left in, visible="false", for example, would
    // reach the content widget as well.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        content.RemoveAttribute(name);
    // Set last, so it overrides any value copied from the window element.
    content.SetAttribute("mouse_sensitive", "true");
    return content;
}

// Shared by both passes. The caller owns the returned widget and must handle null: a missing maker
// or parser is logged, while a maker that returns nothing is passed on without a message.
ISubSkinLightWidget* CSkinUIElementsHandler::MakeSubSkinWidget(const Attributes& attributes, const char* tag)
{
    ISubSkinLightWidgetMaker* maker = ISubSkinLightWidgetMaker::GetRegistered();
    if (maker == nullptr || m_parser == nullptr)
    {
        if (GetMessageLog() != nullptr)
        {
            const std::string message = std::string(tag) + ": sub-skins cannot be shown here";
            GetMessageLog()->LogMessage(Core::IMessageLog::kError, message.c_str(), 0);
        }
        return nullptr;
    }
    const std::unique_ptr<CHandlerState> state = CaptureState();
    ISubSkinLightWidget* subSkin = maker->MakeSubSkinLightWidget(
        GetOwnerSkinUI(), &GetResourcesManager(), *state, m_parser->CloneContext(GetSubSkinImportFlags(attributes)));
    if (subSkin == nullptr)
        return nullptr;
    subSkin->SetCustomActionFactories(GetModelFactory());
    subSkin->SetRootPath(attributes.GetAttribute("root_path"));
    return subSkin;
}

// Pre-parses the content with a temporary widget so that the enclosing skin learns which of its
// objects the sub-skin refers to. With neither src nor innerVELUM, the common attributes alone
// decide the result.
bool CSkinUIElementsHandler::PreParseSubSkin(const Attributes& attributes, const char* tag)
{
    const bool common = PreParseCommon(attributes);
    const char* src = attributes.GetAttribute("src");
    const char* markup = attributes.GetAttribute("innerVELUM");
    if (IsEmpty(src) && IsEmpty(markup))
        return common;
    // Entered before the content is read, because a sub-skin inside it adds a further level. A
    // refused scope ends the descent with false.
    const CSubSkinNestingScope scope(tag, GetMessageLog());
    if (!scope.IsEntered())
        return false;
    const std::unique_ptr<ISubSkinLightWidget> subSkin(MakeSubSkinWidget(attributes, tag));
    if (subSkin == nullptr)
        return false;
    // When both are given, src wins over innerVELUM. The second argument tells PreParse which it
    // got: 0 for a file, 1 for markup.
    const bool fromFile = !IsEmpty(src);
    const bool result = subSkin->PreParse(fromFile ? src : markup, fromFile ? 0 : 1, GetMessageLog());
    ISkinModelExposure* required = GetModelFactory().GetObjectFilter();
    // Without a filter everything is already exposed, so there is nothing to add. A failed
    // pre-parse contributes no names.
    if (result && required != nullptr)
    {
        // What the sub-skin names under this skin's model name is required here.
        subSkin->GetModel().GetRequiredObjects().ExposeObjects(*required, GetModelFactory().GetModel().GetName(),
                                                               nullptr);
    }
    // Runs after a failed parse too, and before the unique_ptr destroys the widget.
    subSkin->Disconnect();
    return result;
}

bool CSkinUIElementsHandler::PreParseSubSkinWidget(const Attributes& attributes)
{
    return PreParseSubSkin(attributes, "VELUM_WIDGET");
}

bool CSkinUIElementsHandler::PreParseSubSkinWindow(const Attributes& attributes)
{
    return PreParseSubSkin(MakeWindowContentAttributes(attributes), "VELUM_WINDOW");
}

// Exposes up to four properties named after the id: .src, .innerVELUM, .load_enabled and .loaded.
// A property the filter does not want is skipped without error, but after the first failed
// AddObject the rest are not tried.
bool CSkinUIElementsHandler::ExposeSubSkinObjects(ISubSkinLightWidget& subSkin, const Attributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    if (IsEmpty(id))
        return true;
    ISkinModel& model = GetModelInUse();
    ISkinModelExposure* exposure = GetModelFactory().GetObjectFilter();
    auto wanted = [&](const std::string& name) { return exposure == nullptr || exposure->IsExposed(name.c_str()); };
    using StringWrapper = DataModel::TCaptureValueWrapper<ISubSkinLightWidget, DataModel::Objects::IConstStringInfo,
                                                          DataModel::Objects::CStringInfo, const char*, const char*>;
    bool result = true;
    auto addString = [&](const char* suffix, const char* (ISubSkinLightWidget::*getter)() const,
                         void (ISubSkinLightWidget::*setter)(const char*), Core::IEventProvider& changed) {
        const std::string name = std::string(id) + suffix;
        // result is tested here because the two addString calls below are unconditional: if ".src"
        // fails, the call for ".innerVELUM" does nothing.
        if (!result || !wanted(name))
            return;
        auto* wrapper = new StringWrapper(&subSkin, getter, setter, &changed);
        wrapper->GetEditableInfo() = DataModel::Objects::CStringInfo(name.c_str());
        result = model.AddObject(name.c_str(), static_cast<DataModel::ICaptureString*>(wrapper), exposure, 1);
    };
    addString(".src", &ISubSkinLightWidget::GetSrc, &ISubSkinLightWidget::SetSrc, subSkin.GetSrcChangedEvent());
    addString(".innerVELUM", &ISubSkinLightWidget::GetInnerVELUM, &ISubSkinLightWidget::SetInnerVELUM,
              subSkin.GetInnerVELUMChangedEvent());

    // Describes an on/off property as a boolean from 0 to 1, with the two display texts separated
    // by a semicolon.
    auto describe = [](const char* displayName, const char* texts) {
        DataModel::Objects::CParamInfo info(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, displayName);
        info.SetValueToText(new DataModel::Objects::CEnumToText(texts), true);
        return info;
    };
    const std::string loadEnabled = std::string(id) + ".load_enabled";
    if (result && wanted(loadEnabled))
    {
        DataModel::ICaptureParam* param =
            MakeValueWrapper(&subSkin, &ISubSkinLightWidget::IsLoadEnabled, &ISubSkinLightWidget::SetLoadEnabled,
                             nullptr, nullptr, describe("Load Enabled", "Disabled;Enabled"));
        result = model.AddObject(loadEnabled.c_str(), param, exposure, 1);
    }
    const std::string loaded = std::string(id) + ".loaded";
    if (result && wanted(loaded))
    {
        // Made without a setter and held as a const parameter, so the model can read whether the
        // sub-skin is loaded but not change it. The event reports when that changes.
        const DataModel::IConstCaptureParam* param =
            MakeValueWrapper(&subSkin, &ISubSkinLightWidget::IsLoaded, &subSkin.GetLoadedChangedEvent(), nullptr,
                             describe("Loaded", "Not loaded;Loaded"));
        result = model.AddObject(loaded.c_str(), param, exposure, 1);
    }
    return result;
}

// Places the element, creates its widget and hands it over, then exposes its properties. Nothing
// is loaded here; the sources are only stored for the queued command.
bool CSkinUIElementsHandler::StartSubSkin(const Attributes& attributes, const char* tag)
{
    const bool placed = HandleWidget(attributes);
    if (!placed)
        return false;
    ISubSkinLightWidget* subSkin = MakeSubSkinWidget(attributes, tag);
    if (subSkin == nullptr)
        return false;
    // Owned by the skin UI from here on, whatever fails below.
    GetSkinUI().AddLightWidget(&subSkin->GetLightWidget());
    const char* src = attributes.GetAttribute("src");
    const char* markup = attributes.GetAttribute("innerVELUM");
    subSkin->SetElementSources(src, markup);
    subSkin->SetLoadEnabled(!attributes.IsFalse("load_enabled"));
    // Queued after the sources and the load_enabled flag are set, since the command relies on
    // both. An element with no content has no first load to queue.
    if (!IsEmpty(src) || !IsEmpty(markup))
        AddPostOpenCommand(new CStartSubSkinCommand(*subSkin, tag, GetMessageLog()));
    // Cut from its source before the model goes.
    GetModelInUse().AddConnection(subSkin, false);
    bool result = ExposeSubSkinObjects(*subSkin, attributes);
    const char* id = attributes.GetAttribute("id");
    // persistent has no effect without an id.
    if (attributes.IsTrue("persistent") && !IsEmpty(id))
    {
        const char* folder = m_parser != nullptr ? m_parser->GetCurrentFolder() : "";
        // The call stands before && result so that persistence is still set up when exposing the
        // properties failed; either failure makes the result false.
        result = ExposeSubSkinPersistence(*subSkin, attributes, folder, markup != nullptr ? markup : "") && result;
    }
    return result;
}

bool CSkinUIElementsHandler::HandleSubSkinWidget(const Attributes& attributes)
{
    return StartSubSkin(attributes, "VELUM_WIDGET");
}

bool CSkinUIElementsHandler::HandleSubSkinWindow(const Attributes& attributes)
{
    // The window takes the original attributes and must be started first, because the state
    // captured for the sub-skin includes the current window. If that fails, no content is created.
    if (!StartWindowElement(attributes))
        return false;
    return StartSubSkin(MakeWindowContentAttributes(attributes), "VELUM_WINDOW");
}

} // namespace Orvex::AppEngine
