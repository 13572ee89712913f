/*
 * Binds the proxy classes to AngelScript as reference types. The first half holds free functions
 * that serve as script methods: they ask the proxy for its model object with Read or Write, cope
 * with null, and hold the proxy's context around calls that can run script handlers. The second
 * half registers the types in layers, each writable type on top of its read-only one and each of
 * those on top of the plain object. Declarations name other types in the Ov namespace, so the
 * standard types must be registered there first, read-only before writable.
 */
#include "Orvex/AppEngineAngelScript/ASProxyRegistration.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/AngelScriptEngine/ASGenericAdapter.h"
#include "Orvex/AppEngineAngelScript/ASProxyKinds.h"
#include "Orvex/AppEngineAngelScript/ASValueForm.h"
#include "Orvex/AppEngineAngelScript/CASCollectionProxy.h"
#include "Orvex/AppEngineAngelScript/CASEventProviderProxy.h"
#include "Orvex/AppEngineAngelScript/CASObjectsGroupProxy.h"
#include "Orvex/AppEngineAngelScript/CASProxyContext.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/GenericPropertyValueWrapper.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Runtime/IDynamicObject.h"

#include <string>

namespace Orvex::AppEngineAngelScript
{

namespace
{

using AngelScript::asIScriptEngine;
using AngelScript::asIScriptFunction;
using AngelScript::CScriptArray;
using AngelScript::CScriptDictionary;
using AngelScript::CScriptHandle;

// ---- bindings shared by every type

void ProxyAddRef(CASProxyBase* self)
{
    self->AddRef();
}

void ProxyRelease(CASProxyBase* self)
{
    self->Release();
}

CASProxyBase* ProxyCast(CASProxyBase* self)
{
    // The returned handle carries its own reference, which the script releases later; without this
    // AddRef the proxy would be freed too early.
    self->AddRef();
    return self;
}

// ---- parameters

double ParamValue(CASConstCaptureParamProxy* self)
{
    // The one place where parameters are read: the operators below go through it, so they all take
    // 0.0 when Read gives null.
    const DataModel::IConstCaptureParam* param = self->Read();
    return param != nullptr ? param->GetValue() : 0.0;
}

double ParamAdd(CASConstCaptureParamProxy* self, double x)
{
    // Yields a plain double and leaves the parameter alone; only the assigning forms further down
    // store anything.
    return ParamValue(self) + x;
}

double ParamSub(CASConstCaptureParamProxy* self, double x)
{
    return ParamValue(self) - x;
}

double ParamMul(CASConstCaptureParamProxy* self, double x)
{
    return ParamValue(self) * x;
}

double ParamDiv(CASConstCaptureParamProxy* self, double x)
{
    return ParamValue(self) / x;
}

// Writes run the parameter's change event and script handlers with it.
CASCaptureParamProxy& ParamStore(CASCaptureParamProxy* self, double value)
{
    // Every change to a parameter from a script ends here. A null from Write skips the store, and
    // the proxy is returned either way so that assignments can be chained.
    if (DataModel::ICaptureParam* param = self->Write())
    {
        // Opened before SetValue and closed after it, so the context is held for as long as
        // handlers started by the change may run.
        const CASProxyContextHold hold(self->GetContext());
        param->SetValue(value);
    }
    return *self;
}

CASCaptureParamProxy& ParamAssignBool(CASCaptureParamProxy* self, bool value)
{
    // Gives parameters used as switches a fixed mapping: true stores 1.0 and false 0.0.
    return ParamStore(self, value ? 1.0 : 0.0);
}

CASCaptureParamProxy& ParamPostInc(CASCaptureParamProxy* self)
{
    // A read followed by an ordinary store: 2.0 becomes 3.0 and raises the same change event as an
    // assignment would.
    return ParamStore(self, ParamValue(self) + 1.0);
}

CASCaptureParamProxy& ParamPostDec(CASCaptureParamProxy* self)
{
    return ParamStore(self, ParamValue(self) - 1.0);
}

CASCaptureParamProxy& ParamAddAssign(CASCaptureParamProxy* self, double x)
{
    // The sum is complete before ParamStore asks for write access. If the object is gone the read
    // counts as 0.0, but a null from Write then keeps that from being stored.
    return ParamStore(self, ParamValue(self) + x);
}

CASCaptureParamProxy& ParamSubAssign(CASCaptureParamProxy* self, double x)
{
    return ParamStore(self, ParamValue(self) - x);
}

CASCaptureParamProxy& ParamMulAssign(CASCaptureParamProxy* self, double x)
{
    return ParamStore(self, ParamValue(self) * x);
}

CASCaptureParamProxy& ParamDivAssign(CASCaptureParamProxy* self, double x)
{
    return ParamStore(self, ParamValue(self) / x);
}

// ---- strings

std::string StringValue(CASConstCaptureStringProxy* self)
{
    const DataModel::IConstCaptureString* text = self->Read();
    const char* value = text != nullptr ? text->GetValue() : nullptr;
    // Two nulls end up here, a missing object and a missing text, and both become the empty
    // string. The result is a copy, so it stays valid when the model's text changes afterwards.
    return value != nullptr ? value : "";
}

std::string StringAddProxy(CASConstCaptureStringProxy* self, const CASConstCaptureStringProxy& other)
{
    // The cast only fits the signature StringValue needs as a script method; other is read and not
    // changed.
    return StringValue(self) + StringValue(const_cast<CASConstCaptureStringProxy*>(&other));
}

std::string StringAddText(CASConstCaptureStringProxy* self, const std::string& other)
{
    return StringValue(self) + other;
}

CASCaptureStringProxy& StringStore(CASCaptureStringProxy* self, const std::string& value)
{
    if (DataModel::ICaptureString* text = self->Write())
    {
        const CASProxyContextHold hold(self->GetContext());
        // SetValue receives a C string, so it sees the text only up to the first zero character.
        text->SetValue(value.c_str());
    }
    return *self;
}

CASCaptureStringProxy& StringAssignProxy(CASCaptureStringProxy* self, const CASConstCaptureStringProxy& other)
{
    // The text is copied out before the store starts, so assigning a string to itself works. A
    // source whose Read gives null is stored as an empty text.
    return StringStore(self, StringValue(const_cast<CASConstCaptureStringProxy*>(&other)));
}

CASCaptureStringProxy& StringAddAssignProxy(CASCaptureStringProxy* self, const CASConstCaptureStringProxy& other)
{
    // Both operands are copied before the write: with "ab" in self, adding self to itself stores
    // "abab".
    return StringStore(self, StringValue(self) + StringValue(const_cast<CASConstCaptureStringProxy*>(&other)));
}

CASCaptureStringProxy& StringAddAssignText(CASCaptureStringProxy* self, const std::string& other)
{
    return StringStore(self, StringValue(self) + other);
}

// ---- curves and surfaces

// Copies the other object's value (nothing when either object is gone); the
// change event and script handlers run with the context held.
template <typename TProxy, typename TConstProxy>
TProxy& CopyValue(TProxy* self, const TConstProxy& other)
{
    const auto* source = other.Read();
    // Write is asked only once the source is known to exist, so a missing source ends the copy
    // without touching the target.
    auto* target = source != nullptr ? self->Write() : nullptr;
    if (target != nullptr)
    {
        const CASProxyContextHold hold(self->GetContext());
        // Relies on both interfaces of a pair using the same value type, which is what lets curves
        // and surfaces share this template.
        target->SetValue(source->GetValue());
    }
    return *self;
}

double CurveCall(CASConstCaptureCurveProxy* self, double x)
{
    const DataModel::IConstCaptureCurve* curve = self->Read();
    // Evaluates the curve as it stands at the time of the call; nothing is cached, so a script
    // sees model changes at once.
    return curve != nullptr ? curve->GetValue().Evaluate(x) : 0.0;
}

CASCaptureCurveProxy& CurveAssign(CASCaptureCurveProxy* self, const CASConstCaptureCurveProxy& other)
{
    return CopyValue(self, other);
}

double SurfaceCall(CASConstCaptureSurfaceProxy* self, double x, double y)
{
    const DataModel::IConstCaptureSurface* surface = self->Read();
    // Follows CurveCall with two arguments: 0.0 stands in when there is no surface.
    return surface != nullptr ? surface->GetValue().Evaluate(x, y) : 0.0;
}

CASCaptureSurfaceProxy& SurfaceAssign(CASCaptureSurfaceProxy* self, const CASConstCaptureSurfaceProxy& other)
{
    return CopyValue(self, other);
}

// ---- custom properties

const DataModel::IConstCaptureCustomProperty* ConstPropertyOf(const Runtime::IDynamicObject* object)
{
    // GetObject is asked by GUID and its result cast without a check, so the GUID and the cast
    // must name the same interface. Null passes through, which lets callers hand in the result of
    // Read directly.
    return object == nullptr ? nullptr
                             : static_cast<const DataModel::IConstCaptureCustomProperty*>(object->GetObject(
                                   Runtime::TTypeTraits<DataModel::IConstCaptureCustomProperty>::GetGUID()));
}

DataModel::ICaptureCustomProperty* PropertyOf(Runtime::IDynamicObject* object)
{
    // The writable interface is looked up separately, so this can give null for an object on which
    // ConstPropertyOf succeeds.
    return object == nullptr ? nullptr
                             : static_cast<DataModel::ICaptureCustomProperty*>(object->GetObject(
                                   Runtime::TTypeTraits<DataModel::ICaptureCustomProperty>::GetGUID()));
}

bool PropertySaveTo(CASConstCaptureCustomPropertyProxy* self, CScriptDictionary& dictionary)
{
    const Runtime::IDynamicObject* object = self->Read();
    // False covers both a missing object and a value that SaveValueForm couldn't save.
    return object != nullptr && SaveValueForm(*object, dictionary);
}

bool PropertyLoadFrom(CASCaptureCustomPropertyProxy* self, const CScriptDictionary& dictionary)
{
    Runtime::IDynamicObject* object = self->Write();
    // Checked before the context is held: with no object there is no change and no handler to run.
    if (object == nullptr)
        return false;
    const CASProxyContextHold hold(self->GetContext());
    return LoadValueForm(*object, dictionary);
}

CASCaptureCustomPropertyProxy& PropertyStore(CASCaptureCustomPropertyProxy* self,
                                             const DataModel::Objects::IDynamicPropertyValue& value)
{
    // Both property assignments end here. target is null when the object is gone and also when it
    // doesn't answer the writable interface; either case is raised as a dead object.
    DataModel::ICaptureCustomProperty* target = PropertyOf(self->Write());
    if (target == nullptr)
    {
        CASProxyBase::RaiseDeadObject();
        return *self;
    }
    const CASProxyContextHold hold(self->GetContext());
    target->SetValue(value);
    return *self;
}

CASCaptureCustomPropertyProxy& PropertyAssign(CASCaptureCustomPropertyProxy* self,
                                              const CASConstCaptureCustomPropertyProxy& other)
{
    const DataModel::IConstCaptureCustomProperty* source = ConstPropertyOf(other.Read());
    // The source is settled first, so a failure here is raised before write access to self is
    // requested.
    if (source == nullptr)
    {
        CASProxyBase::RaiseDeadObject();
        return *self;
    }
    return PropertyStore(self, source->GetValue());
}

CASCaptureCustomPropertyProxy& PropertyAssignCurve(CASCaptureCustomPropertyProxy* self,
                                                   const CASConstCaptureCurveProxy& curve)
{
    const DataModel::IConstCaptureCurve* source = curve.Read();
    // Leaves the property as it was when Read gives no curve; PropertyStore isn't reached, so
    // nothing is raised from here.
    if (source == nullptr)
        return *self;
    // The value holds its own clone: later changes of the curve stay out.
    const DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction> value(&source->GetValue());
    return PropertyStore(self, value);
}

// ---- actions

void ActionCall(CASConstActionProxy* self)
{
    if (DataModel::Objects::IConstAction* action = self->Read())
    {
        // The action may run script handlers, so the context is held until Execute returns.
        const CASProxyContextHold hold(self->GetContext());
        action->Execute();
    }
}

// ---- events: the callee releases the function handle it receives, under
// both conventions.

CASEventProviderProxy& EventAdd(CASEventProviderProxy* self, asIScriptFunction* handler)
{
    // The handler is released only after the proxy has seen it, so it can't vanish during the
    // call. Whatever keeps it longer needs a reference of its own. A null handler is passed on,
    // and only the release is skipped.
    self->AddHandler(handler);
    if (handler != nullptr)
        handler->Release();
    return *self;
}

CASEventProviderProxy& EventRemove(CASEventProviderProxy* self, asIScriptFunction* handler)
{
    self->RemoveHandler(handler);
    // Settles just the reference that came with this call, not one taken when the handler was
    // added.
    if (handler != nullptr)
        handler->Release();
    return *self;
}

// ---- groups

bool GroupSaveTo(CASConstObjectsGroupProxy* self, CScriptDictionary& dictionary)
{
    return self->SaveTo(dictionary);
}

CScriptHandle GroupIndex(CASConstObjectsGroupProxy* self, const std::string& alias)
{
    // Returned by value as a generic handle, since members of one group can be of different types;
    // the script casts it to the type it expects.
    return self->GetMember(alias);
}

CScriptArray* GroupKeys(CASConstObjectsGroupProxy* self)
{
    // The script receives this as a handle and releases it, so the array must arrive with a
    // reference for the caller.
    return self->GetKeys();
}

bool GroupLoadFrom(CASObjectsGroupProxy* self, const CScriptDictionary& dictionary)
{
    // Held over the whole load rather than per member, as one dictionary can change several
    // members and each change may run handlers.
    const CASProxyContextHold hold(self->GetContext());
    return self->LoadFrom(dictionary);
}

CASObjectsGroupProxy& GroupAssign(CASObjectsGroupProxy* self, const CASConstObjectsGroupProxy& other)
{
    self->Assign(other);
    return *self;
}

bool GroupAdd(CASObjectsGroupProxy* self, const std::string& id, const std::string& alias)
{
    return self->Add(id, alias);
}

void GroupRemove(CASObjectsGroupProxy* self, const std::string& alias)
{
    self->Remove(alias);
}

// ---- collections

void* CollectionItem(CASCollectionProxy* self, unsigned index)
{
    // Untyped because the item type is known only by the name given at registration. The script
    // sees the result as a reference to that type, so the items must really be of it.
    return self->GetItem(index);
}

// ---- registration helpers

// Sets the default namespace for its scope.
class CNamespaceScope
{
public:
    // The previous namespace is read before the body replaces it, and kept as a copy so that it
    // doesn't depend on the engine's own storage. Scopes may nest, each putting back what it
    // found.
    CNamespaceScope(asIScriptEngine* engine, const char* nameSpace)
        : m_engine(engine), m_previous(engine->GetDefaultNamespace())
    {
        // A null namespace selects the global one.
        m_engine->SetDefaultNamespace(nameSpace != nullptr ? nameSpace : "");
    }
    ~CNamespaceScope() { m_engine->SetDefaultNamespace(m_previous.c_str()); }
    // A copy would restore the namespace a second time, at the wrong moment.
    CNamespaceScope(const CNamespaceScope&) = delete;
    CNamespaceScope& operator=(const CNamespaceScope&) = delete;

private:
    asIScriptEngine* m_engine;
    std::string m_previous;
};

// Expects variables called engine and type where it is used. That is why the registration lambdas
// below take parameters with exactly these names.
#define HALVANE_PROXY_METHOD(declaration, function)                                                                    \
    AngelScriptEngine::RegisterMethod(engine, type, declaration, HALVANE_AS_METHOD(function))

// A base registrar, then the type's own methods, then (for a named type) the
// cast to the registrar's standard type.
template <typename TRegisterBase, typename TRegisterOwn>
bool RegisterDerived(asIScriptEngine* engine, const char* typeName, const char* nameSpace, const char* standardName,
                     const char* standardCast, TRegisterBase registerBase, TRegisterOwn registerOwn)
{
    // The only case that returns false. It must come before the scope, whose constructor already
    // uses the engine.
    if (engine == nullptr)
        return false;
    const CNamespaceScope scope(engine, nameSpace);
    // A null typeName asks for the standard type itself; any other name makes a separate type with
    // the same methods.
    const char* type = typeName != nullptr ? typeName : standardName;
    // Passes the resolved name, never null, so the base layer treats it as a named type and adds
    // its own cast. Registering the standard "Param" thus gives it casts to ConstParam and Object;
    // a type named "Gain" gets casts to Param, ConstParam and Object.
    registerBase(engine, type, nameSpace);
    // Runs after the base layer, which has created the type by now. The base's scope has closed
    // and put back this same namespace.
    registerOwn(engine, type);
    // The standard type needs no cast to itself.
    if (typeName != nullptr)
        HALVANE_PROXY_METHOD(standardCast, ProxyCast);
    return true;
}

} // namespace

bool RegisterASObjectProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    // The root of every chain: this is the only function that creates an object type, and the
    // others add methods to it.
    if (engine == nullptr)
        return false;
    const CNamespaceScope scope(engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : "Object";
    // Reference types are registered with size 0, since the engine doesn't allocate them. No
    // factory is registered here, so scripts receive proxies from the application and only count
    // references through the two behaviours below.
    engine->RegisterObjectType(type, 0, AngelScript::asOBJ_REF);
    AngelScriptEngine::RegisterBehaviour(engine, type, AngelScript::asBEHAVE_ADDREF, "void f()",
                                         HALVANE_AS_METHOD(ProxyAddRef));
    AngelScriptEngine::RegisterBehaviour(engine, type, AngelScript::asBEHAVE_RELEASE, "void f()",
                                         HALVANE_AS_METHOD(ProxyRelease));
    // Lets a proxy of any named type be passed where a script function takes Ov::Object@.
    if (typeName != nullptr)
        HALVANE_PROXY_METHOD("Ov::Object@ opImplCast()", ProxyCast);
    return true;
}

bool RegisterASConstParamProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "ConstParam", "Ov::ConstParam@ opImplCast()",
                           RegisterASObjectProxyType, [](asIScriptEngine* engine, const char* type) {
                               // The implicit conversion lets a parameter stand where a script
                               // wants a double; the operators give the same result with the
                               // parameter on the left.
                               HALVANE_PROXY_METHOD("double opImplConv() const", ParamValue);
                               HALVANE_PROXY_METHOD("double opAdd(double) const", ParamAdd);
                               HALVANE_PROXY_METHOD("double opSub(double) const", ParamSub);
                               HALVANE_PROXY_METHOD("double opMul(double) const", ParamMul);
                               HALVANE_PROXY_METHOD("double opDiv(double) const", ParamDiv);
                           });
}

bool RegisterASParamProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "Param", "Ov::Param@ opImplCast()",
                           RegisterASConstParamProxyType, [](asIScriptEngine* engine, const char* type) {
                               // Returns Ov::Param whatever the name of the type being registered,
                               // so the standard type must be known to the engine before a named
                               // one is added.
                               HALVANE_PROXY_METHOD("Ov::Param &opAssign(double)", ParamStore);
                               // Needs its own overload because AngelScript doesn't convert bool
                               // to a number by itself.
                               HALVANE_PROXY_METHOD("Ov::Param &opAssign(bool)", ParamAssignBool);
                               HALVANE_PROXY_METHOD("Ov::Param &opPostInc()", ParamPostInc);
                               HALVANE_PROXY_METHOD("Ov::Param &opPostDec()", ParamPostDec);
                               HALVANE_PROXY_METHOD("Ov::Param &opAddAssign(double)", ParamAddAssign);
                               HALVANE_PROXY_METHOD("Ov::Param &opSubAssign(double)", ParamSubAssign);
                               HALVANE_PROXY_METHOD("Ov::Param &opMulAssign(double)", ParamMulAssign);
                               HALVANE_PROXY_METHOD("Ov::Param &opDivAssign(double)", ParamDivAssign);
                           });
}

bool RegisterASConstStringProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "ConstString", "Ov::ConstString@ opImplCast()",
                           RegisterASObjectProxyType, [](asIScriptEngine* engine, const char* type) {
                               HALVANE_PROXY_METHOD("string opImplConv() const", StringValue);
                               // Separate overloads for a proxy and for plain text. A writable
                               // string also fits the first one through its implicit cast to
                               // Ov::ConstString.
                               HALVANE_PROXY_METHOD("string opAdd(const Ov::ConstString &in) const", StringAddProxy);
                               HALVANE_PROXY_METHOD("string opAdd(const string &in) const", StringAddText);
                           });
}

bool RegisterASStringProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "String", "Ov::String@ opImplCast()",
                           RegisterASConstStringProxyType, [](asIScriptEngine* engine, const char* type) {
                               HALVANE_PROXY_METHOD("Ov::String &opAssign(const string&)", StringStore);
                               // Taking the read-only type covers both kinds of source, as
                               // Ov::String casts to it implicitly.
                               HALVANE_PROXY_METHOD("Ov::String &opAssign(const Ov::ConstString&)", StringAssignProxy);
                               HALVANE_PROXY_METHOD("Ov::String &opAddAssign(const Ov::ConstString&)",
                                                    StringAddAssignProxy);
                               HALVANE_PROXY_METHOD("Ov::String &opAddAssign(const string&)", StringAddAssignText);
                           });
}

bool RegisterASConstCurveProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "ConstCurve", "Ov::ConstCurve@ opImplCast()",
                           RegisterASObjectProxyType, [](asIScriptEngine* engine, const char* type) {
                               // Makes the curve callable like a function: curve(0.5) evaluates it
                               // at 0.5.
                               HALVANE_PROXY_METHOD("double opCall(double)const", CurveCall);
                           });
}

bool RegisterASCurveProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "Curve", "Ov::Curve@ opImplCast()",
                           RegisterASConstCurveProxyType, [](asIScriptEngine* engine, const char* type) {
                               // One overload serves read-only and writable sources.
                               // Ov::ConstCurve must already be registered, or the engine can't
                               // resolve the declaration.
                               HALVANE_PROXY_METHOD("Ov::Curve &opAssign(const Ov::ConstCurve & )", CurveAssign);
                           });
}

bool RegisterASConstSurfaceProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "ConstSurface", "Ov::ConstSurface@ opImplCast()",
                           RegisterASObjectProxyType, [](asIScriptEngine* engine, const char* type) {
                               // The surface counterpart of the curve's call operator, so a script
                               // writes surface(x, y).
                               HALVANE_PROXY_METHOD("double opCall(double,double)const", SurfaceCall);
                           });
}

bool RegisterASSurfaceProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "Surface", "Ov::Surface@ opImplCast()",
                           RegisterASConstSurfaceProxyType, [](asIScriptEngine* engine, const char* type) {
                               HALVANE_PROXY_METHOD("Ov::Surface &opAssign(const Ov::ConstSurface & )", SurfaceAssign);
                           });
}

bool RegisterASConstPropertyProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "ConstProperty", "Ov::ConstProperty@ opImplCast()",
                           RegisterASObjectProxyType, [](asIScriptEngine* engine, const char* type) {
                               // Only reading is offered at this layer; loading and assignment
                               // come with the writable type.
                               HALVANE_PROXY_METHOD("bool SaveTo(dictionary&)const", PropertySaveTo);
                           });
}

bool RegisterASPropertyProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(
        engine, typeName, nameSpace, "Property", "Ov::Property@ opImplCast()", RegisterASConstPropertyProxyType,
        [](asIScriptEngine* engine, const char* type) {
            HALVANE_PROXY_METHOD("bool LoadFrom(const dictionary&)", PropertyLoadFrom);
            HALVANE_PROXY_METHOD("Ov::Property &opAssign(const Ov::ConstProperty & )", PropertyAssign);
            // Lets a script put a curve into a property directly. It makes the property types
            // depend on Ov::ConstCurve, which has to be registered before them.
            HALVANE_PROXY_METHOD("Ov::Property &opAssign(const Ov::ConstCurve & )", PropertyAssignCurve);
        });
}

bool RegisterASConstGroupProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "ConstGroup", "Ov::ConstGroup@ opImplCast()",
                           RegisterASObjectProxyType, [](asIScriptEngine* engine, const char* type) {
                               HALVANE_PROXY_METHOD("bool SaveTo(dictionary&)const", GroupSaveTo);
                               // Lets a script write group["alias"]; the ref type and
                               // array<string> below come from the script add-ons, which must be
                               // registered first.
                               HALVANE_PROXY_METHOD("ref@ opIndex(const string &in)const", GroupIndex);
                               HALVANE_PROXY_METHOD("array<string> @getKeys() const", GroupKeys);
                           });
}

bool RegisterASGroupProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "Group", "Ov::Group@ opImplCast()",
                           RegisterASConstGroupProxyType, [](asIScriptEngine* engine, const char* type) {
                               // Members that change the group or its contents are kept off
                               // ConstGroup, so a script holding the read-only type can't reach
                               // them.
                               HALVANE_PROXY_METHOD("bool LoadFrom(const dictionary&)", GroupLoadFrom);
                               HALVANE_PROXY_METHOD("Ov::Group &opAssign(const Ov::ConstGroup & )", GroupAssign);
                               HALVANE_PROXY_METHOD("bool add(const string &in id,const string &in alias)", GroupAdd);
                               HALVANE_PROXY_METHOD("void remove(const string &in alias)", GroupRemove);
                           });
}

bool RegisterASActionProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    // A script runs the action by calling the proxy with no arguments.
    return RegisterDerived(
        engine, typeName, nameSpace, "Action", "Ov::Action@ opImplCast()", RegisterASObjectProxyType,
        [](asIScriptEngine* engine, const char* type) { HALVANE_PROXY_METHOD("void opCall()", ActionCall); });
}

bool RegisterASEventProxyType(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    return RegisterDerived(engine, typeName, nameSpace, "Event", "Ov::Event@ opImplCast()", RegisterASObjectProxyType,
                           [](asIScriptEngine* engine, const char* type) {
                               // One funcdef per namespace, whatever the number of event types.
                               if (engine->GetTypeInfoByDecl("CallbackFunc") == nullptr)
                                   engine->RegisterFuncdef("void CallbackFunc()");
                               // Both operators name the funcdef, so it has to exist by now. It is
                               // looked up and registered in the namespace that RegisterDerived
                               // has set, and handlers take no arguments.
                               HALVANE_PROXY_METHOD("Ov::Event& opAddAssign(CallbackFunc@ cb)", EventAdd);
                               HALVANE_PROXY_METHOD("Ov::Event& opSubAssign(CallbackFunc@ cb)", EventRemove);
                           });
}

bool RegisterASCollectionProxyType(asIScriptEngine* engine, const char* typeName, const char* itemTypeName,
                                   const char* nameSpace)
{
    // Does the steps of RegisterDerived by hand, because the methods depend on the item type and
    // that helper passes only the engine and type name to them.
    if (engine == nullptr)
        return false;
    const CNamespaceScope scope(engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : "Collection";
    // type is never null here, so even the standard "Collection" gets its cast to Ov::Object. No
    // cast to a standard collection is added for named ones.
    RegisterASObjectProxyType(engine, type, nameSpace);
    // Without an item type the collection is still registered, but scripts can't index it.
    if (itemTypeName != nullptr && *itemTypeName != '\0')
    {
        const std::string item = itemTypeName;
        // For the item type "Ov::Param" this declares "Ov::Param& opIndex(uint)", and the next
        // line the const form; one function backs both. The item type must already be registered.
        HALVANE_PROXY_METHOD((item + "& opIndex(uint)").c_str(), CollectionItem);
        HALVANE_PROXY_METHOD(("const " + item + "& opIndex(uint)const").c_str(), CollectionItem);
    }
    return true;
}

bool RegisterASProxyType(asIScriptEngine* engine, std::int32_t kind, const char* typeName, const char* itemTypeName,
                         const char* nameSpace)
{
    // Chooses the registrar by the codes GetASProxyKind returns, so a type can be registered for
    // whatever kind an object turned out to have. itemTypeName matters for collections only.
    switch (kind)
    {
    case kASParam: return RegisterASParamProxyType(engine, typeName, nameSpace);
    case kASConstParam: return RegisterASConstParamProxyType(engine, typeName, nameSpace);
    case kASString: return RegisterASStringProxyType(engine, typeName, nameSpace);
    case kASConstString: return RegisterASConstStringProxyType(engine, typeName, nameSpace);
    case kASCurve: return RegisterASCurveProxyType(engine, typeName, nameSpace);
    case kASConstCurve: return RegisterASConstCurveProxyType(engine, typeName, nameSpace);
    case kASSurface: return RegisterASSurfaceProxyType(engine, typeName, nameSpace);
    case kASConstSurface: return RegisterASConstSurfaceProxyType(engine, typeName, nameSpace);
    case kASProperty: return RegisterASPropertyProxyType(engine, typeName, nameSpace);
    case kASConstProperty: return RegisterASConstPropertyProxyType(engine, typeName, nameSpace);
    case kASGroup: return RegisterASGroupProxyType(engine, typeName, nameSpace);
    case kASConstGroup: return RegisterASConstGroupProxyType(engine, typeName, nameSpace);
    case kASAction: return RegisterASActionProxyType(engine, typeName, nameSpace);
    case kASCollection: return RegisterASCollectionProxyType(engine, typeName, itemTypeName, nameSpace);
    case kASEvent: return RegisterASEventProxyType(engine, typeName, nameSpace);
    // Covers kASObject and unknown codes, the same fallback GetASProxySize uses, so the registered
    // type and the storage size stay in step.
    default: return RegisterASObjectProxyType(engine, typeName, nameSpace);
    }
}

} // namespace Orvex::AppEngineAngelScript
