/*
 * Hosts a nested skin document inside an enclosing skin and replaces it whenever its source
 * changes. A source change ends in LoadDocument either directly, through a command posted to the
 * GUI thread, or through a single request kept while loading is disabled. LoadDocument saves the
 * old values, unloads, and lets ParseDocument build the new document with a fresh parser and
 * builder in two passes over the source. A request carries only an optional state, so it loads
 * whatever source is current when it runs. Posted commands reach the widget through a shared link
 * that the destructor clears first.
 */
#include "Orvex/AppEngine/SkinHost/CGUISubSkinLightWidget.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserContext.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Layout/IGroupLayoutCell.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Orvex/System/IThreadInvoker.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

constexpr char kInnerVELUMName[] = "innerVELUM";

// Fills the graphics wrapper while no skin background is set, so that drawing code still finds an
// inner object. The caller owns the result.
Graphics::I2DGraphics* MakeEmptyGraphics()
{
    auto* graphics = new Graphics::C2DEmptyGraphics(true, true);
    graphics->SetSize(Core::C2DSize(1, 1));
    return graphics;
}

} // namespace

// Posted form of a reload request. It shares the link rather than holding the widget, so a command
// that runs after the widget's destruction finds a null target and never touches the request
// pointer.
class CGUISubSkinLightWidget::CReloadCommand final : public Core::ICommand
{
public:
    CReloadCommand(std::shared_ptr<SLink> link, SReloadRequest* request) : m_link(std::move(link)), m_request(request)
    {
    }
    void Execute() override
    {
        if (m_link->target != nullptr)
            m_link->target->RunReloadRequest(m_request);
    }

private:
    std::shared_ptr<SLink> m_link;
    // Valid while the target lives: the target owns it.
    SReloadRequest* m_request;
};

// The document runs on the owner model's timers, thread invoker and custom property factory. The
// mouse target wraps the base class's handler through a qualified call, because this class's
// override returns m_mouseTarget itself. The document is given the address of m_log, so m_log must
// stay declared before it.
CGUISubSkinLightWidget::CGUISubSkinLightWidget(ISkinUI& owner, GUI::IResourcesManager* resources,
                                               const CSkinUIElementsHandler::CHandlerState& state,
                                               CSkinParserContext* context)
    : m_mouseTarget(&CLightWidget::GetMouseHandler()), m_owner(owner), m_resources(resources),
      m_builderContext(state), m_parseContext(context),
      m_document(owner.GetModel().GetTimerProvider(), owner.GetModel().GetThreadInvoker(), &owner,
                 owner.GetModel().GetCustomPropertyInitFactory(), &m_log),
      m_ownerModelEnabledRelay(this, &CGUISubSkinLightWidget::OnOwnerModelEnabledChanged)
{
    m_link->target = this;
    m_document.SetScale(owner.GetScale());
    m_owner.GetModel().GetEnabledChangedEvent().Connect(m_ownerModelEnabledRelay);
    m_graphics.SetInnerGraphics(MakeEmptyGraphics());
    ConnectGraphicsEvents();
}

CGUISubSkinLightWidget::~CGUISubSkinLightWidget()
{
    // Cleared before the requests are freed, since commands still queued in the invoker hold raw
    // pointers to them.
    m_link->target = nullptr;
    m_pendingRequests.clear();
    m_deferredRequest.reset();
    m_owner.GetModel().GetEnabledChangedEvent().DisconnectAll(&m_ownerModelEnabledRelay);
    // Installs a fresh empty graphics in place of the background; the last line of this destructor
    // deletes that one in turn, after its events are disconnected.
    UnloadDocument();
    DisconnectGraphicsEvents();
    delete m_graphics.SetInnerGraphics(nullptr);
}

// Keeps the nested model enabled exactly when the enclosing one is. SetSource and SetLoadEnabled
// read this flag to choose between loading at once and posting.
void CGUISubSkinLightWidget::OnOwnerModelEnabledChanged()
{
    m_document.GetSkinModel().SetEnabled(m_owner.GetModel().IsEnabled());
}

// Null is treated as an empty path.
Core::CCharString CGUISubSkinLightWidget::NormalisedPath(const char* path) const
{
    Core::CCharString normalised(path != nullptr ? path : "");
    CoreUtilities::NormalizePath(normalised);
    return normalised;
}

void CGUISubSkinLightWidget::SetRootPath(const char* path)
{
    m_rootPath = NormalisedPath(path);
}

// Only records the sources: nothing is loaded and no event is sent. The markup is chosen only when
// the file is empty and the markup is not; with both given, or neither, index 0 stays current.
void CGUISubSkinLightWidget::SetElementSources(const char* file, const char* markup)
{
    // Holds the element's file, not its markup. Later calls of SetSource leave it alone, so
    // LoadDocument can fall back to it when another path fails.
    m_markupSource = Core::CCharString(file != nullptr ? file : "");
    m_sources[0] = Core::CCharString(file != nullptr ? file : "");
    m_sources[1] = Core::CCharString(markup != nullptr ? markup : "");
    m_sourceIndex = m_sources[0].IsEmpty() && !m_sources[1].IsEmpty() ? 1 : 0;
}

// ---- Sources and requests ----

std::unique_ptr<CGUISubSkinLightWidget::SReloadRequest> CGUISubSkinLightWidget::MakeRequest(const CModelState* state)
{
    // The state is copied because the caller's object may be gone when the request runs. Without a
    // state the request stays empty, and LoadDocument then saves the document's values as they are
    // at that moment, not as they were when the request was made.
    auto request = std::make_unique<SReloadRequest>();
    if (state != nullptr)
        request->state = std::make_unique<CModelState>(*state);
    return request;
}

// The list owns the request; the command only borrows it. A null invoker or a refused post leads
// to a load inside this call.
void CGUISubSkinLightWidget::PostRequest(std::unique_ptr<SReloadRequest> request)
{
    SReloadRequest* posted = request.get();
    m_pendingRequests.push_back(std::move(request));
    System::IThreadInvoker* invoker = m_document.GetThreadInvokerForRequests();
    if (invoker != nullptr && invoker->InvokeAsync(new CReloadCommand(m_link, posted), true))
        return;
    // Not posted: it runs now.
    RunReloadRequest(posted);
}

void CGUISubSkinLightWidget::RunReloadRequest(SReloadRequest* request)
{
    // Compares addresses only, so a request that is no longer in the list is ignored without being
    // read.
    const auto found = std::find_if(m_pendingRequests.begin(), m_pendingRequests.end(),
                                    [request](const std::unique_ptr<SReloadRequest>& item) { return item.get() == request; });
    if (found == m_pendingRequests.end())
        return;
    // Out of the list before the load, which may post again.
    std::unique_ptr<SReloadRequest> taken = std::move(*found);
    m_pendingRequests.erase(found);
    if (m_alive)
        LoadDocument(taken->state.get());
}

bool CGUISubSkinLightWidget::SetSource(std::int32_t index, const char* source, CModelState* state)
{
    const std::uint32_t slot = index == 1 ? 1 : 0;
    Core::CCharString text = Core::CCharString(source != nullptr ? source : "");
    // Two paths are compared normalised, markup as exact text. A source in the slot that is not
    // current never counts as the same: after a switch to markup, setting the earlier path again
    // reloads the file.
    const bool same = slot == 0 && m_sourceIndex == 0 ? NormalisedPath(text.GetString()) ==
                                                            NormalisedPath(m_sources[0].GetString())
                                                      : slot == m_sourceIndex && text == m_sources[slot];
    if (same && slot == m_sourceIndex)
    {
        // Also returns true when the last load of this source failed or is still waiting, so
        // repeating a source without a state never retries it. For example, setting b twice while
        // a is loaded posts one request, not two.
        if (state == nullptr)
            return true;
        if (m_lastLoadSucceeded)
        {
            m_document.GetModel().LoadState(*state);
            return true;
        }
    }
    m_sourceIndex = slot;
    m_sources[slot] = text;
    // Until the new source is loaded, the old document must not pass for it; otherwise RequestLoad
    // would return true at once and a state meant for the new source would go to the old model.
    m_lastLoadSucceeded = false;
    bool result = true;
    // Loading at once is limited to a document that is neither loaded nor enabled. A running one
    // is replaced through a posted request, so it is not unloaded while its own code may be
    // calling here.
    if (!m_document.IsLoaded() && !m_document.GetModel().IsEnabled() && m_loadEnabled)
    {
        result = LoadDocument(state);
    }
    else if (m_loadEnabled)
    {
        PostRequest(MakeRequest(state));
    }
    else
    {
        m_deferredRequest = MakeRequest(state);
    }
    (m_sourceIndex == 1 ? m_innerVELUMChangedEvent : m_srcChangedEvent).Notify();
    // Both notifications follow a load made directly above, but precede one that was posted or
    // kept. Listeners that need the new document must wait for the loaded event.
    m_sourceChangedEvent.Notify();
    return result;
}

// Disabling leaves the current document and requests already posted as they are; it only makes
// later changes wait.
void CGUISubSkinLightWidget::SetLoadEnabled(bool enabled)
{
    if (enabled == m_loadEnabled)
        return;
    m_loadEnabled = enabled;
    if (!enabled || m_deferredRequest == nullptr)
        return;
    std::unique_ptr<SReloadRequest> request = std::move(m_deferredRequest);
    if (!m_document.IsLoaded() && !m_document.GetModel().IsEnabled())
        LoadDocument(request->state.get());
    else
        PostRequest(std::move(request));
}

// Does nothing after a successful load, but tries again after a failed one. A true result while
// loading is disabled means only that a request is kept.
bool CGUISubSkinLightWidget::RequestLoad()
{
    if (m_lastLoadSucceeded)
        return true;
    if (!m_loadEnabled)
    {
        // A request already kept may carry a state from SetSource, so it is not replaced by an
        // empty one.
        if (m_deferredRequest == nullptr)
            m_deferredRequest = MakeRequest(nullptr);
        return true;
    }
    if (m_deferredRequest == nullptr)
        return LoadDocument(nullptr);
    const std::unique_ptr<SReloadRequest> request = std::move(m_deferredRequest);
    LoadDocument(request->state.get());
    return true;
}

// Permanent: m_alive is never set again, and LoadDocument returns false from here on.
void CGUISubSkinLightWidget::Disconnect()
{
    m_alive = false;
    m_owner.RemoveChildCapture(m_document);
    m_document.Unload();
}

// ---- Loading ----

void CGUISubSkinLightWidget::UnloadDocument()
{
    // Takes the document out of the enclosing skin before its contents go. LoadDocument adds it
    // again for the next non-empty source.
    m_owner.RemoveChildCapture(m_document);
    m_document.Unload();
    delete m_graphics.SetInnerGraphics(MakeEmptyGraphics());
    m_lastLoadSucceeded = false;
}

// The message box and the log file are independent of each other, and an empty log path means no
// file.
void CGUISubSkinLightWidget::Report(const char* sourceName)
{
    if (GetShowMessages())
        m_log.ReportSkinLoading(0, GetShowWarnings(), GetShowInfo(), sourceName);
    if (GetLogFilePath()[0] != '\0')
        m_log.WriteLoadingReport(GetLogFilePath(), GetShowWarnings(), GetShowInfo(), sourceName);
}

bool CGUISubSkinLightWidget::LoadDocument(CModelState* state)
{
    if (!m_alive)
        return false;
    CModelState current(m_document.GetModel().GetCustomPropertyInitFactory());
    // A reload keeps the values of the document it replaces.
    if (state == nullptr)
        m_document.GetModel().SaveState(current, nullptr, false);
    // The enclosing layout is held still while the old content disappears.
    Layout::IGroupLayoutCell* host = GetLayoutHost();
    const bool hostUpdates = host != nullptr && host->IsLayoutEnabled();
    if (host != nullptr)
        host->SetLayoutEnabled(false, false);
    UnloadDocument();
    // Restored before parsing, because ParseDocument reads the host's flag to decide whether the
    // builder enables layout at the end. Left off here, that flag would be read as false.
    if (host != nullptr)
        host->SetLayoutEnabled(hostUpdates, false);

    bool result = false;
    const Core::CCharString source = m_sources[m_sourceIndex];
    // An empty source leaves the document unloaded and gives false, without trying the element's
    // file; the loaded event is still sent.
    if (!source.IsEmpty())
    {
        const std::string sourceName =
            m_sourceIndex == 1 ? kInnerVELUMName : std::string(NormalisedPath(source.GetString()).GetString());
        m_owner.AddChildCapture(m_document);
        CModelState* applied = state != nullptr ? state : &current;
        bool fileExisted = true;
        result = ParseDocument(source.GetString(), m_sourceIndex, applied, fileExisted);
        // A missing file is not reported here, since the element's file may still load in its
        // place.
        if (fileExisted && (!result || m_log.CountMessages(Core::IMessageLog::kError) != 0))
            Report(m_sourceIndex == 1 ? nullptr : sourceName.c_str());
        // Cleared so that the count for the fallback starts at zero: two errors from the first
        // file would otherwise make a clean fallback look faulty.
        m_log.Clear();
        if (!result && m_sourceIndex == 0 && !m_markupSource.IsEmpty())
        {
            const Core::CCharString fallBack = NormalisedPath(m_markupSource.GetString());
            bool fallBackExisted = true;
            result = ParseDocument(fallBack.GetString(), 0, applied, fallBackExisted);
            // The fallback is reported only when the first file was missing. If the first file
            // existed and failed, its own report has already been made.
            if (!fileExisted && (!result || m_log.CountMessages(Core::IMessageLog::kError) != 0))
                Report(fallBack.GetString());
            m_log.Clear();
        }
        // Removes whatever the failed attempt built and takes back the child capture added above.
        if (!result)
            UnloadDocument();
    }
    if (host != nullptr)
        host->SetLayoutEnabled(hostUpdates, true);
    // Set before the event, so that listeners asking HasLoadedLast see this load's result.
    m_lastLoadSucceeded = result;
    m_loadedEvent.Notify();
    return result;
}

// Copies references to the few owner objects the nested skin may use. Names are collected first,
// so that no iteration over the owner's dictionary is in progress during the lookups and
// additions.
void CGUISubSkinLightWidget::ExposeOwnerObjects()
{
    CSkinModelExposure visible;
    for (const char* pattern : {"window.loaded", "window.loaded.*", "alive", "alive.*"})
        visible.AddExposedPattern(pattern);
    Runtime::IDynamicObjectsDictionary& owners = m_owner.GetModel().GetObjectsDictionary();
    Runtime::IDynamicObjectsDictionary& own = m_document.GetModel().GetObjectsDictionary();
    std::vector<std::string> ids;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(owners.GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
    {
        if (visible.IsExposed(names->GetValue()))
            ids.emplace_back(names->GetValue());
    }
    for (const std::string& id : ids)
    {
        // An id the nested document already has keeps its own object.
        if (own.GetObject(id.c_str()) == nullptr)
            own.AddObject(id.c_str(), owners.GetObject(id.c_str()), 0);
    }
}

// Runs a pre-parse and then the real load with the same parser and builder. fileExisted turns
// false only when the pre-parse of a file fails and no such file is found; for markup, or for a
// failure in the second pass, it stays true.
bool CGUISubSkinLightWidget::ParseDocument(const char* source, std::uint32_t index, CModelState* state,
                                           bool& fileExisted)
{
    fileExisted = true;
    const std::unique_ptr<CSkinParser> parser = CSkinModelFactory::MakeParser(&m_log);
    if (m_parseContext != nullptr)
        parser->ImportContext(*m_parseContext);
    CSkinUIFactory builder(&m_log, parser.get(), *this, nullptr);
    CSkinUIElementsHandler& handler = builder.GetElementsHandler();
    handler.SetDefaultState(m_builderContext);
    handler.SetResourcesManager(m_resources);
    m_actions.CopyInto(handler.GetModelFactory());
    Layout::IGroupLayoutCell* host = GetLayoutHost();
    handler.SetEnableLayoutAtEnd(host == nullptr || host->IsLayoutEnabled());
    Core::CCharString folder;
    // Without a root path the parser keeps its own current folder, and the variable stays empty to
    // mark that.
    if (!m_rootPath.IsEmpty())
    {
        folder = m_rootPath;
        CoreUtilities::MakeAbsolutePath(folder, parser->GetCurrentFolder());
        parser->SetCurrentFolder(folder.GetString());
    }
    const bool markup = index == 1;
    if (!(markup ? builder.PreParseSkinText(source) : builder.PreParseSkinFile(source)))
    {
        if (!markup)
        {
            Core::CCharString path = NormalisedPath(source);
            CoreUtilities::MakeAbsolutePath(path, parser->GetCurrentFolder());
            fileExisted = System::FileExists(path.GetString());
        }
        return false;
    }
    ExposeOwnerObjects();
    // The pre-parse has already used this parser, so the context and the folder are set again to
    // give the real load the same starting point.
    if (m_parseContext != nullptr)
        parser->ImportContext(*m_parseContext);
    if (!folder.IsEmpty())
        parser->SetCurrentFolder(folder.GetString());
    CSkinModelFactory& models = handler.GetModelFactory();
    // The factory borrows the state and the document for the duration of the load only; both
    // pointers are taken back right after it.
    models.SetSavedState(state);
    models.SetGUICapture(&m_document);
    const bool loaded = markup ? builder.LoadSkinText(source) : builder.LoadSkinFile(source);
    models.SetSavedState(nullptr);
    models.SetGUICapture(nullptr);
    if (loaded)
        m_document.SetLoaded(true);
    return loaded;
}

// Unloads the document and makes the source current without loading it or sending a source event.
// Messages go to the caller's log, so Report plays no part.
bool CGUISubSkinLightWidget::PreParse(const char* source, std::int32_t index, Core::IMessageLog* log)
{
    UnloadDocument();
    m_sourceIndex = index == 1 ? 1 : 0;
    m_sources[m_sourceIndex] = Core::CCharString(source != nullptr ? source : "");
    // A null source was stored as empty and returns here too, so the pointer is not null below.
    if (m_sources[m_sourceIndex].IsEmpty())
        return true;
    const std::unique_ptr<CSkinParser> parser = CSkinModelFactory::MakeParser(log);
    if (m_parseContext != nullptr)
        parser->ImportContext(*m_parseContext);
    CSkinUIFactory builder(log, parser.get(), *this, nullptr);
    builder.GetElementsHandler().SetDefaultState(m_builderContext);
    builder.GetElementsHandler().SetResourcesManager(m_resources);
    m_actions.CopyInto(builder.GetElementsHandler().GetModelFactory());
    if (!m_rootPath.IsEmpty())
    {
        Core::CCharString folder = m_rootPath;
        CoreUtilities::MakeAbsolutePath(folder, parser->GetCurrentFolder());
        parser->SetCurrentFolder(folder.GetString());
    }
    if (m_sourceIndex == 1)
        return builder.PreParseSkinText(source);
    return builder.PreParseSkinFile(NormalisedPath(source).GetString());
}

// ---- Host settings ----

void CGUISubSkinLightWidget::SetBackgroundGraphics(Graphics::I2DGraphics* graphics)
{
    // The new background takes the widget's current size before it is installed. The widget owns
    // it from then on, and the next unload deletes it.
    const Core::C2DSize size = GetSize();
    if (graphics != nullptr)
        graphics->SetSize(size);
    delete m_graphics.SetInnerGraphics(graphics);
}

void CGUISubSkinLightWidget::SetRightClickAction(Core::ICommand* command, bool owned)
{
    m_mouseTarget.SetFirstCommand(command, owned);
}

void CGUISubSkinLightWidget::AttachRightClickAction(const DataModel::Objects::IConstAction* action)
{
    // The model keeps the action and hands it out read-only; running it is
    // what the skin asked for.
    SetRightClickAction(const_cast<DataModel::Objects::IConstAction*>(action), false);
}

} // namespace Orvex::AppEngine
