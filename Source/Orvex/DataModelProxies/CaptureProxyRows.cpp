// Rows of the multi-thread proxy table for the capture objects: for each kind,
// its read-only and writable capture interfaces and their proxy sides.
// Registered from a static initialiser, so this library is linked whole.
#include "Orvex/DataModel/Objects/CMTProxyTable.h"
#include "Orvex/DataModel/Objects/MTProxyRows.h"
#include "Orvex/DataModelProxies/CaptureProxyKinds.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::DataModel
{

namespace
{

namespace GUIDs = Runtime::GUIDs;
using Objects::CMTProxyTable;
using Objects::DestroyMTProxyAs;
using Objects::IsRowGUID;

// The pair of rows of one capture interface TPlain (asked of the object under
// kPlain whichever of the two GUIDs is requested) and its proxy side
// TProxySide, both served by the proxy class TProxy.
template <typename TPlain, typename TProxySide, typename TProxy, const char* kPlain, const char* kProxySide>
struct TCaptureRows
{
    static void* Create(Runtime::IDynamicObject& object, const char* interfaceGUID,
                        System::IThreadInvoker* updateInvoker, System::IThreadInvoker& attachInvoker)
    {
        const bool plainSide = IsRowGUID(interfaceGUID, kPlain);
        if (!plainSide && !IsRowGUID(interfaceGUID, kProxySide))
            return nullptr;
        auto* target = static_cast<TPlain*>(object.GetObject(kPlain));
        if (target == nullptr)
            return nullptr;
        auto* proxy = new TProxy(target, updateInvoker, &attachInvoker);
        if (plainSide)
            return static_cast<TPlain*>(proxy);
        return static_cast<TProxySide*>(proxy);
    }

    static void Add(CMTProxyTable& table)
    {
        table.Add(kPlain, &Create, &DestroyMTProxyAs<kPlain, TPlain>);
        table.Add(kProxySide, &Create, &DestroyMTProxyAs<kProxySide, TProxySide>);
    }
};

template <typename TI, typename TIConst, typename TProxy, typename TConstProxy, const char* kWritable,
          const char* kWritableProxy, const char* kConst, const char* kConstProxy>
void AddKind(CMTProxyTable& table)
{
    using T = typename TIConst::ValueType;
    using IInfo = typename TIConst::InfoType;
    TCaptureRows<TI, TICaptureObjectProxy<T, IInfo>, TProxy, kWritable, kWritableProxy>::Add(table);
    TCaptureRows<TIConst, TIConstCaptureObjectProxy<T, IInfo>, TConstProxy, kConst, kConstProxy>::Add(table);
}

void AddCaptureRows(CMTProxyTable& table)
{
    namespace Type = GUIDs::TypeGUID;
    namespace Proxy = GUIDs::ProxyInterface;
    AddKind<ICaptureParam, IConstCaptureParam, CCaptureParamMTProxy, CConstCaptureParamMTProxy, Type::ICaptureParam,
            Proxy::ICaptureParamProxy, Type::IConstCaptureParam, Proxy::IConstCaptureParamProxy>(table);
    AddKind<ICaptureString, IConstCaptureString, CCaptureStringMTProxy, CConstCaptureStringMTProxy,
            Type::ICaptureString, Proxy::ICaptureStringProxy, Type::IConstCaptureString,
            Proxy::IConstCaptureStringProxy>(table);
    AddKind<ICaptureCurve, IConstCaptureCurve, CCaptureCurveMTProxy, CConstCaptureCurveMTProxy, Type::ICaptureCurve,
            Proxy::ICaptureCurveProxy, Type::IConstCaptureCurve, Proxy::IConstCaptureCurveProxy>(table);
    AddKind<ICaptureSurface, IConstCaptureSurface, CCaptureSurfaceMTProxy, CConstCaptureSurfaceMTProxy,
            Type::ICaptureSurface, Proxy::ICaptureSurfaceProxy, Type::IConstCaptureSurface,
            Proxy::IConstCaptureSurfaceProxy>(table);
    AddKind<ICaptureCustomProperty, IConstCaptureCustomProperty, CCaptureCustomPropertyMTProxy,
            CConstCaptureCustomPropertyMTProxy, Type::ICaptureCustomProperty, Proxy::ICaptureCustomPropertyProxy,
            Type::IConstCaptureCustomProperty, Proxy::IConstCaptureCustomPropertyProxy>(table);
}

} // namespace

// Read by nothing: its initialiser registers the rows.
extern const bool g_captureProxyRowsRegistered = CMTProxyTable::AddRowsFiller(&AddCaptureRows);

} // namespace Orvex::DataModel
