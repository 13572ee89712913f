/*
 * Builds parameters, curves and surfaces whose values are computed from a formula text. Each of
 * the three handlers passes a build step and a describe step to StartFormulaObject, which turns
 * the text into a function, wraps it in a model object and adds that to the model. The names the
 * function leaves open are then queued as connect commands, and the link phase binds them to the
 * objects with those ids. The function must exist before the wrapper, and the wrapper must be in
 * the model before its bindings are queued.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/TConnectedModelObject.h"
#include "Orvex/AppEngine/TConnectByRefWithNameCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Math/CConstantToCaptureParamAdapter.h"
#include "Orvex/DataModel/Math/TParametrizedCaptureObject.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureSurface;
using DataModel::Objects::CConstantToCaptureParamAdapter;
using DataModel::Objects::TParametrizedCaptureObject;

using ParamFormula = TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter>;
using CurveFormula = TParametrizedCaptureObject<Math::IFunction, CCaptureCurve>;
using SurfaceFormula = TParametrizedCaptureObject<Math::IBinaryFunction, CCaptureSurface>;

// One binding per name: the link phase looks the name up as an id and binds
// the variable to that object.
template <typename TFormula, typename TSource>
void QueueBindings(CSkinModelFactory& factory, IConstAppObjectsDictionary* objects, TFormula& formula,
                   Containers::IConstValueIterator<const char*>* names,
                   void (TFormula::*connect)(const char*, TSource&))
{
    // Takes over the iterator, so it is freed on each way out, the early return for a null one
    // included.
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(names);
    if (owned == nullptr)
        return;
    // The formula's address goes into each command, so the formula must stay alive until the link
    // phase has run them.
    for (owned->First(); !owned->IsDone(); owned->Next())
        factory.AddConnectCommand(
            new TConnectByRefWithNameCommand<TFormula, TSource>(objects, &formula, connect, owned->GetValue()));
}

} // namespace

const char* CSkinModelFactory::ReadVariableName(const Containers::IConstNamedAttributes& attributes, const char* name,
                                                const char* defaultName)
{
    // Only a missing attribute falls back to the default; an empty one is returned as it stands.
    const char* variable = attributes.GetAttribute(name);
    return variable != nullptr ? variable : defaultName;
}

void CSkinModelFactory::RegisterFormulaHandlers()
{
    m_parser->RegisterStartElementHandler("FORMULA_PARAM", this, &CSkinModelFactory::StartFormulaParam);
    m_parser->RegisterStartElementHandler("FORMULA_CURVE", this, &CSkinModelFactory::StartFormulaCurve);
    m_parser->RegisterStartElementHandler("FORMULA_SURFACE", this, &CSkinModelFactory::StartFormulaSurface);
}

// The build callback returns a new function that this method owns, or null for an invalid text.
// The describe callback fills the metadata of the finished object.
template <typename TFormula, typename IConstObject, typename TBuild, typename TDescribe>
bool CSkinModelFactory::StartFormulaObject(const Containers::IConstNamedAttributes& attributes, const char* kind,
                                           TBuild build, TDescribe describe)
{
    const char* id = ReadElementId(attributes, kind);
    if (id == nullptr)
        return false;
    // Built before the required test, so that an invalid formula is reported
    // even where the object is not needed.
    using Function = std::remove_pointer_t<std::invoke_result_t<TBuild, const char*>>;
    // Owned here until the wrapper takes it, so the return for an object nobody requires also
    // frees the function just built.
    std::unique_ptr<Function> function(build(attributes.GetAttribute("formula")));
    if (function == nullptr)
    {
        LogCannotCreate(kind, "invalid formula.");
        return false;
    }
    if (!IsRequiredId(id))
        return true;
    // From here the wrapper holds the function; release() keeps the unique_ptr from deleting it as
    // well.
    auto* formula = new TConnectedModelObject<TFormula, IConstObject>(function.release());
    const bool described = describe(*formula);
    // Leaving here queues no bindings, so no command refers to an object the model refused. A
    // failed description, by contrast, does not stop the bindings.
    if (!m_model->AddObject(id, static_cast<TIConnected<IConstObject>*>(formula), GetRequiredIds(), 1))
        return false;
    HandlePersistentAndExposed(id, attributes);
    // Numbers first, then curves, then surfaces, as the link phase binds them.
    IConstAppObjectsDictionary* objects = GetLookupDictionary();
    // Seen as its base class, so that QueueBindings deduces the same TFormula from the object and
    // from the member pointers; with the derived type the two deductions would clash.
    TFormula& target = *formula;
    const auto& names = target.GetParametrizedFunction();
    QueueBindings(*this, objects, target, names.GetParameterNames(), &TFormula::ConnectParam);
    QueueBindings(*this, objects, target, names.GetFunctionParameterNames(), &TFormula::ConnectCurve);
    QueueBindings(*this, objects, target, names.GetBinaryFunctionParameterNames(), &TFormula::ConnectSurface);
    return described;
}

bool CSkinModelFactory::StartFormulaParam(const Containers::IConstNamedAttributes& attributes)
{
    // A parameter has no free variable, so the text alone is enough to build it.
    return StartFormulaObject<ParamFormula, IConstCaptureParam>(
        attributes, "param", [this](const char* text) { return m_builtFormulas.TakeOrBuildConstant(text); },
        [&](ParamFormula& formula) { return SetupParamInfo(formula.GetEditableInfo(), attributes, nullptr); });
}

bool CSkinModelFactory::StartFormulaCurve(const Containers::IConstNamedAttributes& attributes)
{
    // Names the argument in the text: with variable="t" the formula is written in t, and without
    // the attribute in x.
    const char* variable = ReadVariableName(attributes, "variable", "x");
    return StartFormulaObject<CurveFormula, IConstCaptureCurve>(
        attributes, "curve",
        [this, variable](const char* text) { return m_builtFormulas.TakeOrBuildCurve(text, variable); },
        [&](CurveFormula& formula) {
            DataModel::Objects::CCurveInfo& info = formula.GetEditableInfo();
            // Read one after the other into variables, so a failure on one axis does not skip the
            // next.
            const bool x = SetupParamInfo(info.GetXAxis(), attributes, "x_");
            const bool y = SetupParamInfo(info.GetYAxis(), attributes, "y_");
            return x && y;
        });
}

bool CSkinModelFactory::StartFormulaSurface(const Containers::IConstNamedAttributes& attributes)
{
    // The lambda below keeps only these pointers. That is enough because StartFormulaObject calls
    // it before returning, while the attributes are still there.
    const char* xVariable = ReadVariableName(attributes, "x_variable", "x");
    const char* yVariable = ReadVariableName(attributes, "y_variable", "y");
    return StartFormulaObject<SurfaceFormula, IConstCaptureSurface>(
        attributes, "surface",
        [this, xVariable, yVariable](const char* text) {
            return m_builtFormulas.TakeOrBuildSurface(text, xVariable, yVariable);
        },
        [&](SurfaceFormula& formula) {
            DataModel::Objects::CSurfaceInfo& info = formula.GetEditableInfo();
            const bool x = SetupParamInfo(info.GetXAxis(), attributes, "x_");
            const bool y = SetupParamInfo(info.GetYAxis(), attributes, "y_");
            const bool z = SetupParamInfo(info.GetZAxis(), attributes, "z_");
            return x && y && z;
        });
}

} // namespace Orvex::AppEngine
