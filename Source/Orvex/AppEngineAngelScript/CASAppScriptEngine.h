#pragma once

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/Core/TCommand.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace AngelScript
{
class asIScriptGeneric;
class CScriptHandle;
} // namespace AngelScript

namespace Orvex::AngelScriptEngine
{
class CASCommand;
}

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngineAngelScript
{

class CASProxyContext;

// The script engine of one skin model. Its objects dictionary's dotted ids
// become a tree of script objects: one generated script class per distinct
// shape of sub-tree (in namespace "Ov"), the top-level names as global
// variables, each object a proxy of its model object followed by handles to
// its sub-objects. Script snippets of the markup are compiled into commands;
// collections are kept in step as their item counts change.
//
// Model thread only; nothing is locked.
class CASAppScriptEngine : public virtual AppEngine::IAppScriptEngine
{
public:
    CASAppScriptEngine();
    ~CASAppScriptEngine() override;
    CASAppScriptEngine(const CASAppScriptEngine&) = delete;
    CASAppScriptEngine& operator=(const CASAppScriptEngine&) = delete;

    // (Re)starts the script engine with the proxy types and getObjectById;
    // false when the engine did not start.
    bool Init();

    void Disconnect() override;

    bool AddSectionFromFile(const char* path, Core::IMessageLog* log) override;
    bool AddSectionFromMemory(const char* sectionName, const char* text, Core::IMessageLog* log,
                              int lineOffset) override;
    bool RequireNamespace(const char* name) override;
    Core::ICommand* AddScriptFunction(const char* snippet, const char* thisText, const char* sectionName,
                                      int line) override;
    bool Build(Core::IMessageLog* log) override;

    bool SetObjectClass(const char* objectId, const char* className) override;
    bool PreCompile(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log) override;
    bool BuildScriptModel(const Runtime::IConstDynamicObjectsDictionary& objects) override;

    // The script object of the object of that id (a null handle when there
    // is none); "default" sub-objects are found as "defaultValue".
    AngelScript::CScriptHandle GetObjectById(const std::string& id) const;
    // The script object of a model object of the kept dictionary.
    AngelScript::CScriptHandle GetScriptObject(const Runtime::IDynamicObject* object) const;
    // The dictionary given to BuildScriptModel, until Disconnect.
    const Runtime::IConstDynamicObjectsDictionary* GetModel() const { return m_dictionary; }

    AngelScriptEngine::CASEngine& GetEngine() { return m_engine; }
    AngelScript::asIScriptEngine* GetScriptEngine() const { return m_engine.GetScriptEngine(); }

    // Replaces every whole word "this" of the snippet by the text.
    static std::string ReplaceThis(const std::string& snippet, const std::string& thisText);

private:
    struct Node;
    struct Member;
    struct PendingSnippet;
    using ClassMap = std::unordered_map<std::string, std::string>;

    static void GetObjectByIdGeneric(AngelScript::asIScriptGeneric* generic);

    std::unique_ptr<Node> BuildTree(const Runtime::IConstDynamicObjectsDictionary& objects) const;
    void InsertObjectPath(Node& root, const char* id, Runtime::IDynamicObject* object) const;
    std::size_t DeclareClasses(Node& node, Core::IMessageLog* log);
    void RegisterClass(std::int32_t kind, const std::string& className, const char* nameSpace,
                       const std::vector<Member>& members, const std::string& itemClass);
    void* BuildObjects(Node& node, CASProxyContext& context);
    void BuildItems(Node& node, CASProxyContext& context, void* block);
    void Resynchronise(Node& node, void* block);
    // The layout a node's proxies are built with: its kind and, in order,
    // its sub-objects' names and layouts.
    static std::string Shape(const Node& node);

    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();
    void ReleaseContext();

    int m_classCounter = 0;
    ClassMap m_topLevelClasses;
    std::unordered_map<std::string, std::size_t> m_itemSizes;
    // The layout of each collection's declared item class, by path.
    std::unordered_map<std::string, std::string> m_itemShapes;
    // The layout of the tree the blocks were built from.
    std::string m_builtShape;
    ClassMap m_objectClasses;
    ClassMap m_classesByDeclaration;
    ClassMap m_declarationsByClass;
    AngelScriptEngine::CASEngine m_engine;
    CASProxyContext* m_context = nullptr;
    std::size_t m_blockEstimate = 0;
    const Runtime::IConstDynamicObjectsDictionary* m_dictionary = nullptr;
    Core::TCommand<CASAppScriptEngine> m_beginUpdate;
    Core::TCommand<CASAppScriptEngine> m_endUpdate;
    int m_updateDepth = 0;
    std::vector<PendingSnippet> m_pending;
    // Every command handed out; they run scripts of this engine, so they go
    // before it.
    std::vector<std::unique_ptr<AngelScriptEngine::CASCommand>> m_commands;
    bool m_built = false;
};

} // namespace Orvex::AppEngineAngelScript
