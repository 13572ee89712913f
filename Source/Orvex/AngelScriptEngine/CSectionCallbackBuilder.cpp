/*
 * Diverts the script sections that a builder adds to its module into a callback. StartNewModule
 * lets the base class create the module, then points the builder's module member at a wrapper
 * around it; from then on added sections reach the callback, while other module calls pass through
 * to the real module. The callback has to be set before StartNewModule, otherwise the real module
 * stays in place. A failed section is remembered in a flag that the next StartNewModule clears.
 */
#include "Orvex/AngelScriptEngine/CSectionCallbackBuilder.h"

#include <cstring>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

// Stands in for the builder's module: hands added sections to the callback
// and forwards everything else to the real module.
class CSectionCallbackBuilder::CInterceptingModule : public asIScriptModule
{
public:
    // Neither the target nor the builder is owned. The builder owns this object, so the reference
    // back to it holds for the wrapper's whole life.
    CInterceptingModule(asIScriptModule* target, CSectionCallbackBuilder& builder)
        : m_target(target), m_builder(builder)
    {
    }

    int AddScriptSection(const char* name, const char* code, size_t codeLength, int lineOffset) override
    {
        // This test must precede the length calculation, as strlen cannot take null.
        if (code == nullptr)
            return asINVALID_ARG;
        // Length zero means null-terminated text, the same rule as the engine's own
        // AddScriptSection: "int x;" with length 0 is passed on with length 6.
        const std::size_t length = codeLength != 0 ? codeLength : std::strlen(code);
        // The section is not added to the real module here; the callback alone receives it. A
        // missing name becomes an empty string, so the callback need not test for null.
        const int result = m_builder.m_callback(code, length, name != nullptr ? name : "", lineOffset, m_builder,
                                                m_builder.m_userParam);
        if (result < 0)
        {
            // The callback's exact code is reduced to a general error for the caller. The flag
            // outlasts this return value, and a later section that succeeds does not reset it.
            m_builder.m_sectionFailed = true;
            return asERROR;
        }
        return asSUCCESS;
    }

    // From here on each method hands its arguments to the real module unchanged. The interface is
    // abstract, so a method added to it needs a forwarder here too, or the wrapper can no longer
    // be created.
    asIScriptEngine* GetEngine() const override { return m_target->GetEngine(); }
    void SetName(const char* name) override { m_target->SetName(name); }
    const char* GetName() const override { return m_target->GetName(); }
    // The real module is gone after this call, so the wrapper must not be used again until
    // StartNewModule has made a new one.
    void Discard() override { m_target->Discard(); }
    // This compiles the sections that the real module itself holds; those that went only to the
    // callback are not among them.
    int Build() override { return m_target->Build(); }
    // Code compiled on its own, here and in CompileGlobalVar, goes straight to the real module and
    // does not reach the callback.
    int CompileFunction(const char* sectionName, const char* code, int lineOffset, asDWORD compileFlags,
                        asIScriptFunction** outFunc) override
    {
        return m_target->CompileFunction(sectionName, code, lineOffset, compileFlags, outFunc);
    }
    int CompileGlobalVar(const char* sectionName, const char* code, int lineOffset) override
    {
        return m_target->CompileGlobalVar(sectionName, code, lineOffset);
    }
    asDWORD SetAccessMask(asDWORD accessMask) override { return m_target->SetAccessMask(accessMask); }
    int SetDefaultNamespace(const char* nameSpace) override { return m_target->SetDefaultNamespace(nameSpace); }
    const char* GetDefaultNamespace() const override { return m_target->GetDefaultNamespace(); }
    asUINT GetFunctionCount() const override { return m_target->GetFunctionCount(); }
    asIScriptFunction* GetFunctionByIndex(asUINT index) const override { return m_target->GetFunctionByIndex(index); }
    asIScriptFunction* GetFunctionByDecl(const char* decl) const override { return m_target->GetFunctionByDecl(decl); }
    asIScriptFunction* GetFunctionByName(const char* name) const override { return m_target->GetFunctionByName(name); }
    int RemoveFunction(asIScriptFunction* func) override { return m_target->RemoveFunction(func); }
    int ResetGlobalVars(asIScriptContext* ctx) override { return m_target->ResetGlobalVars(ctx); }
    asUINT GetGlobalVarCount() const override { return m_target->GetGlobalVarCount(); }
    int GetGlobalVarIndexByName(const char* name) const override { return m_target->GetGlobalVarIndexByName(name); }
    int GetGlobalVarIndexByDecl(const char* decl) const override { return m_target->GetGlobalVarIndexByDecl(decl); }
    const char* GetGlobalVarDeclaration(asUINT index, bool includeNamespace) const override
    {
        return m_target->GetGlobalVarDeclaration(index, includeNamespace);
    }
    int GetGlobalVar(asUINT index, const char** name, const char** nameSpace, int* typeId, bool* isConst) const override
    {
        return m_target->GetGlobalVar(index, name, nameSpace, typeId, isConst);
    }
    void* GetAddressOfGlobalVar(asUINT index) override { return m_target->GetAddressOfGlobalVar(index); }
    int RemoveGlobalVar(asUINT index) override { return m_target->RemoveGlobalVar(index); }
    asUINT GetObjectTypeCount() const override { return m_target->GetObjectTypeCount(); }
    asITypeInfo* GetObjectTypeByIndex(asUINT index) const override { return m_target->GetObjectTypeByIndex(index); }
    int GetTypeIdByDecl(const char* decl) const override { return m_target->GetTypeIdByDecl(decl); }
    asITypeInfo* GetTypeInfoByName(const char* name) const override { return m_target->GetTypeInfoByName(name); }
    asITypeInfo* GetTypeInfoByDecl(const char* decl) const override { return m_target->GetTypeInfoByDecl(decl); }
    asUINT GetEnumCount() const override { return m_target->GetEnumCount(); }
    asITypeInfo* GetEnumByIndex(asUINT index) const override { return m_target->GetEnumByIndex(index); }
    asUINT GetTypedefCount() const override { return m_target->GetTypedefCount(); }
    asITypeInfo* GetTypedefByIndex(asUINT index) const override { return m_target->GetTypedefByIndex(index); }
    asUINT GetImportedFunctionCount() const override { return m_target->GetImportedFunctionCount(); }
    int GetImportedFunctionIndexByDecl(const char* decl) const override
    {
        return m_target->GetImportedFunctionIndexByDecl(decl);
    }
    const char* GetImportedFunctionDeclaration(asUINT importIndex) const override
    {
        return m_target->GetImportedFunctionDeclaration(importIndex);
    }
    const char* GetImportedFunctionSourceModule(asUINT importIndex) const override
    {
        return m_target->GetImportedFunctionSourceModule(importIndex);
    }
    int BindImportedFunction(asUINT importIndex, asIScriptFunction* func) override
    {
        return m_target->BindImportedFunction(importIndex, func);
    }
    int UnbindImportedFunction(asUINT importIndex) override { return m_target->UnbindImportedFunction(importIndex); }
    int BindAllImportedFunctions() override { return m_target->BindAllImportedFunctions(); }
    int UnbindAllImportedFunctions() override { return m_target->UnbindAllImportedFunctions(); }
    int SaveByteCode(asIBinaryStream* out, bool stripDebugInfo) const override
    {
        return m_target->SaveByteCode(out, stripDebugInfo);
    }
    int LoadByteCode(asIBinaryStream* in, bool* wasDebugInfoStripped) override
    {
        return m_target->LoadByteCode(in, wasDebugInfoStripped);
    }
    // User data is stored on the real module, so code that gets the module from the engine finds
    // the same values.
    void* SetUserData(void* data, asPWORD type) override { return m_target->SetUserData(data, type); }
    void* GetUserData(asPWORD type) const override { return m_target->GetUserData(type); }

private:
    asIScriptModule* m_target;
    CSectionCallbackBuilder& m_builder;
};

CSectionCallbackBuilder::CSectionCallbackBuilder() = default;

// Constructor and destructor are defined here, below the wrapper class, because destroying the
// owned wrapper needs its complete type.
CSectionCallbackBuilder::~CSectionCallbackBuilder() = default;

// An installed wrapper reads these members anew for each section, so another callback takes effect
// at once. Null only keeps the next StartNewModule from installing a wrapper and must not be set
// while one is in use.
void CSectionCallbackBuilder::SetSectionCallback(SectionCallback callback, void* userParam)
{
    m_callback = callback;
    m_userParam = userParam;
}

int CSectionCallbackBuilder::StartNewModule(asIScriptEngine* engine, const char* moduleName)
{
    m_sectionFailed = false;
    // The base call comes first: it replaces the module pointer, which may still name the previous
    // wrapper. The new wrapper thus gets the real module as its target instead of wrapping a
    // wrapper.
    const int result = CScriptBuilder::StartNewModule(engine, moduleName);
    if (result < 0 || m_callback == nullptr || module == nullptr)
        return result;
    // The assignment destroys the previous wrapper, which by now nothing in the builder's module
    // pointer refers to.
    m_interceptor = std::make_unique<CInterceptingModule>(module, *this);
    // The base class works through this pointer without owning it; the wrapper stays alive through
    // m_interceptor.
    module = m_interceptor.get();
    return result;
}

} // namespace Orvex::AngelScriptEngine
