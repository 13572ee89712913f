// The script-drawn elements: canvases and 3D script objects.
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/C3DGLScriptObject.h"
#include "Orvex/AppEngine/SkinBindings/CScriptCanvasGraphics.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/IWidgetBase.h"

#include <cstring>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

// True only for exactly "true" or "1". The comparison is case-sensitive, so "TRUE" and "yes" give
// false, as does a missing attribute, which arrives as null.
bool IsTrue(const char* value)
{
    return value != nullptr && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0);
}

// Not the opposite of IsTrue: null, "" or "yes" makes both return false. A caller picks the
// default by the function it uses: IsTrue for an option that is off unless asked for, !IsFalse for
// one that is on unless refused.
bool IsFalse(const char* value)
{
    return value != nullptr && (std::strcmp(value, "false") == 0 || std::strcmp(value, "0") == 0);
}

} // namespace

// Compiles the element's render_script into a command. Null comes back both without a script
// engine and for an unusable script, so noEngine tells the two apart; it is set on every call,
// before the first return.
Core::ICommand* CSkinUIElementsHandlerBase::CompileRenderScript(const Containers::IConstNamedAttributes& attributes,
                                                                const char* scriptNamespace, bool& noEngine)
{
    IAppScriptEngine* engine = m_modelFactory.GetScriptEngine();
    noEngine = engine == nullptr;
    if (noEngine)
        return nullptr;
    // A missing attribute and an empty one are treated alike: an error is logged if there is a
    // log, and null is returned with noEngine false.
    const char* script = attributes.GetAttribute("render_script");
    if (script == nullptr || script[0] == '\0')
    {
        if (m_log != nullptr)
            m_log->LogMessage(Core::IMessageLog::kError, "render_script attribute is empty", 0);
        return nullptr;
    }
    // The script reads these objects by name: the engine declares them.
    if (ISkinModelExposure* exposed = m_modelFactory.GetExposedIds())
        m_modelFactory.AddIdList(attributes.GetAttribute("requires"), exposed);
    // The namespace is requested and the ids from "requires" are added before AddScriptFunction,
    // so both are in place when the script is handed to the engine. Without an exposure object the
    // id list is skipped.
    engine->RequireNamespace(scriptNamespace);
    const char* id = attributes.GetAttribute("id");
    // Lines of the engine's messages count from the element's line.
    return engine->AddScriptFunction(script, id != nullptr ? id : "",
                                     m_parser != nullptr ? m_parser->GetCurrentFile() : "",
                                     m_parser != nullptr ? m_parser->GetLineNumber() - 1 : 0);
}

// Builds the canvas around an already compiled render command and sets it up from the element's
// attributes. The canvas is returned as a raw pointer from new, so the caller has to take charge
// of it.
CScriptCanvasGraphics* CSkinUIElementsHandlerBase::MakeScriptCanvas(Core::ICommand* render,
                                                                    const Containers::IConstNamedAttributes& attributes,
                                                                    double pixelScale,
                                                                    const Core::CRGBColor& textColor,
                                                                    const Graphics::IFont* font)
{
    auto* canvas = new CScriptCanvasGraphics(render, IsTrue(attributes.GetAttribute("mouse_sensitive")));
    canvas->SetScriptHandlesOpacity(IsTrue(attributes.GetAttribute("script_handles_opacity")));
    // Transparency is the default: a missing attribute or a value such as "no" keeps the canvas
    // transparent, and only "false" or "0" makes it opaque. The two options above work the other
    // way round and stay off unless set to "true" or "1".
    canvas->SetTransparent(!IsFalse(attributes.GetAttribute("transparent")));
    canvas->SetScale(pixelScale);
    canvas->SetTextColor(textColor);
    canvas->SetFont(font);
    return canvas;
}

namespace
{

// "<id>.Invalidate" as an always enabled action named "Invalidate".
bool AddInvalidateAction(CSkinModelFactory& factory, ISkinModel& model,
                         const Containers::IConstNamedAttributes& attributes, Core::ICommand* command)
{
    // The id prefixes the exposed name: id "view" gives "view.Invalidate". The null check in the
    // string construction matters because building a std::string from a null pointer is undefined,
    // and the id is tested only afterwards.
    const char* id = attributes.GetAttribute("id");
    ISkinModelExposure* exposure = factory.GetObjectFilter();
    const std::string name = std::string(id != nullptr ? id : "") + ".Invalidate";
    // Without an id there is no name to publish under, and a filter may leave this name out; a
    // null filter lets all names through. Neither case is an error, hence the true result. The
    // command must be deleted here because no action is created to take it over.
    if (id == nullptr || id[0] == '\0' || (exposure != nullptr && !exposure->IsExposed(name.c_str())))
    {
        delete command;
        return true;
    }
    auto* action = new DataModel::Objects::CAction(command, true);
    action->GetActionInfo().SetName("Invalidate");
    // From here on the result is that of AddObject, so false means the model did not add the
    // action. The cast selects the IConstAction interface under which the object is registered.
    return model.AddObject(name.c_str(), static_cast<const DataModel::Objects::IConstAction*>(action), exposure, 1);
}

} // namespace

// The command keeps a pointer to the widget, not a copy, so the widget has to stay alive for as
// long as the action can be run.
bool CSkinUIElementsHandlerBase::ExposeInvalidate(GUI::IWidgetBase& canvasWidget,
                                                  const Containers::IConstNamedAttributes& attributes)
{
    return AddInvalidateAction(m_modelFactory, GetModelInUse(), attributes,
                               new Core::TCommand<GUI::IWidgetBase>(&canvasWidget, &GUI::IWidgetBase::InvalidateAll));
}

// Same route as the widget overload, but the command calls Invalidate on the 3D object. That
// object must likewise outlive any use of the action.
bool CSkinUIElementsHandlerBase::ExposeInvalidate(C3DGLScriptObject& object,
                                                  const Containers::IConstNamedAttributes& attributes)
{
    return AddInvalidateAction(m_modelFactory, GetModelInUse(), attributes,
                               new Core::TCommand<C3DGLScriptObject>(&object, &C3DGLScriptObject::Invalidate));
}

} // namespace Orvex::AppEngine
