/*
 * Exposes a dictionary of model objects to scripts as a tree of typed proxies. Ids are cut into
 * pieces and gathered in a Node tree; PreCompile walks it to register script classes, and
 * BuildScriptModel walks a fresh one to lay out memory blocks and register top-level objects as
 * globals. Below the root, a block holds a proxy followed by one pointer per child, and the
 * registered property offsets must match that layout. Init comes first, user classes are set
 * before PreCompile, and Build follows BuildScriptModel if scripts name model objects. When a
 * collection's update ends, items are matched to the dictionary again.
 */
#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CASCommand.h"
#include "Orvex/AppEngineAngelScript/ASProxyKinds.h"
#include "Orvex/AppEngineAngelScript/ASProxyRegistration.h"
#include "Orvex/AppEngineAngelScript/CASCollectionProxy.h"
#include "Orvex/AppEngineAngelScript/CASEventProviderProxy.h"
#include "Orvex/AppEngineAngelScript/CASObjectsGroupProxy.h"
#include "Orvex/AppEngineAngelScript/CASProxyContext.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/IConstCollection.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <new>
#include <set>

namespace Orvex::AppEngineAngelScript
{

namespace
{

constexpr char kNamespace[] = "Ov";
// Child slots are written and read as void*, so this must equal the platform's pointer size; the
// registered property offsets count in the same unit.
constexpr std::size_t kHandleSize = 8;
// Longest item index accepted in an id: anything longer cannot be below a
// collection's count.
constexpr std::size_t kMaxIndexDigits = 9;
constexpr char kIdentifierCharacters[] = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM_1234567890";

bool IsIdentifierCharacter(char c)
{
    return c != '\0' && std::strchr(kIdentifierCharacters, c) != nullptr;
}

// The id cut at "." into names and each name at "[" into pieces; index
// pieces keep their "[". Empty when a piece is empty.
std::vector<std::string> CutId(const std::string& id)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t dot = id.find('.', start);
        const std::string name = id.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::size_t pieceStart = 0;
        while (true)
        {
            // The search starts one past the piece's start, so the "[" that opens an index piece
            // does not end it. "a.b[3][1]" gives "a", "b", "[3]" and "[1]".
            const std::size_t bracket = name.find('[', pieceStart + 1);
            const std::string piece =
                name.substr(pieceStart, bracket == std::string::npos ? std::string::npos : bracket - pieceStart);
            // Reached for an empty id, a doubled dot or a dot at the end; the whole id is then
            // refused, so callers may use front() on any piece.
            if (piece.empty())
                return {};
            pieces.push_back(piece);
            if (bracket == std::string::npos)
                break;
            pieceStart = bracket;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return pieces;
}

// A name scripts can declare: an identifier that is not one of the
// language's reserved words. Registering any other name would leave the
// whole engine unable to build, so the ids holding one stay out of scripts.
bool IsScriptName(const std::string& name)
{
    static const std::set<std::string> kReserved = {
        "and",      "auto",    "bool",      "break",     "case",   "cast",      "catch",    "class", "const",
        "continue", "default", "do",        "double",    "else",   "enum",      "external", "false", "float",
        "for",      "funcdef", "if",        "import",    "in",     "inout",     "int",      "int8",  "int16",
        "int32",    "int64",   "interface", "is",        "mixin",  "namespace", "not",      "null",  "or",
        "out",      "private", "property",  "protected", "return", "shared",    "switch",   "true",  "try",
        "typedef",  "uint",    "uint8",     "uint16",    "uint32", "uint64",    "void",     "while", "xor"};
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) != 0)
        return false;
    for (const char c : name)
        if (!IsIdentifierCharacter(c))
            return false;
    return kReserved.count(name) == 0;
}

// The index of an item piece "[n]": decimal digits only, bounded, written
// as collections write it (no leading zero), so that two pieces never name
// one item; -1 otherwise.
long ItemIndex(const std::string& piece)
{
    // The size test comes first, so size() - 2 cannot wrap. With at most 9 digits the index stays
    // at or below 999999999, which fits a 32-bit long.
    if (piece.size() < 3 || piece.front() != '[' || piece.back() != ']' || piece.size() - 2 > kMaxIndexDigits)
        return -1;
    // "[0]" has size 3 and passes; "[01]" has size 4 and is refused.
    if (piece[1] == '0' && piece.size() > 3)
        return -1;
    long index = 0;
    for (std::size_t i = 1; i + 1 < piece.size(); ++i)
    {
        if (piece[i] < '0' || piece[i] > '9')
            return -1;
        index = index * 10 + (piece[i] - '0');
    }
    return index;
}

// Constructs the proxy of the kind in place at the block's start.
void ConstructProxy(std::int32_t kind, void* block, CASProxyContext& context, Runtime::IDynamicObject* object,
                    CASAppScriptEngine& engine)
{
    // The object is read only when a case calls this, so the default case works without one.
    // Collections are constructed in BuildObjects instead, as they also need an item size and the
    // update callbacks.
    auto query = [object](const char* guid) { return object->GetObject(guid); };
    using namespace Runtime::GUIDs;
    switch (kind)
    {
    case kASParam:
        new (block)
            CASCaptureParamProxy(context, static_cast<DataModel::ICaptureParam*>(query(TypeGUID::ICaptureParam)));
        break;
    case kASConstParam:
        new (block) CASConstCaptureParamProxy(
            context, static_cast<const DataModel::IConstCaptureParam*>(query(TypeGUID::IConstCaptureParam)));
        break;
    case kASString:
        new (block)
            CASCaptureStringProxy(context, static_cast<DataModel::ICaptureString*>(query(TypeGUID::ICaptureString)));
        break;
    case kASConstString:
        new (block) CASConstCaptureStringProxy(
            context, static_cast<const DataModel::IConstCaptureString*>(query(TypeGUID::IConstCaptureString)));
        break;
    case kASCurve:
        new (block)
            CASCaptureCurveProxy(context, static_cast<DataModel::ICaptureCurve*>(query(TypeGUID::ICaptureCurve)));
        break;
    case kASConstCurve:
        new (block) CASConstCaptureCurveProxy(
            context, static_cast<const DataModel::IConstCaptureCurve*>(query(TypeGUID::IConstCaptureCurve)));
        break;
    case kASSurface:
        new (block)
            CASCaptureSurfaceProxy(context, static_cast<DataModel::ICaptureSurface*>(query(TypeGUID::ICaptureSurface)));
        break;
    case kASConstSurface:
        new (block) CASConstCaptureSurfaceProxy(
            context, static_cast<const DataModel::IConstCaptureSurface*>(query(TypeGUID::IConstCaptureSurface)));
        break;
    case kASProperty: new (block) CASCaptureCustomPropertyProxy(context, object); break;
    case kASConstProperty: new (block) CASConstCaptureCustomPropertyProxy(context, object); break;
    case kASGroup: new (block) CASObjectsGroupProxy(context, object, &engine); break;
    case kASConstGroup: new (block) CASConstObjectsGroupProxy(context, object, &engine); break;
    case kASAction:
        new (block)
            CASConstActionProxy(context, static_cast<DataModel::Objects::IConstAction*>(query(TypeGUID::IConstAction)));
        break;
    case kASEvent:
        new (block) CASEventProviderProxy(context, static_cast<Core::IEventProvider*>(query(TypeGUID::IEventProvider)),
                                          engine.GetScriptEngine());
        break;
    default: new (block) CASProxyBase(context); break;
    }
}

} // namespace

// One step of an id. Both maps are sorted by key, and a child's position in that order is its slot
// number: DeclareClasses, BuildObjects and Resynchronise each count through children this way, so
// changing the container or its order breaks the offsets.
struct CASAppScriptEngine::Node
{
    std::map<std::string, std::unique_ptr<Node>> children;
    std::map<std::string, std::unique_ptr<Node>> items;
    Runtime::IDynamicObject* object = nullptr;
    // The id up to this node with indexes folded: "a.b[3].c" is stored as "a.b[].c", so the items
    // of one collection share a path, and settings keyed by it apply to each of them.
    std::string path;
    std::string userClass;
    bool root = false;
    std::string className;
};

// Items are left out: each collection checks its own against the item class
// it declared.
std::string CASAppScriptEngine::Shape(const Node& node)
{
    // A node of kind 11 with children a of kind 1 and b of kind 2 gives "11{a:1{};b:2{};}". Equal
    // shapes mean equal kinds and child names at each level, hence the same slot for the same
    // child.
    std::string shape = std::to_string(GetASProxyKind(node.object)) + "{";
    for (const auto& [name, child] : node.children)
        shape += name + ":" + Shape(*child) + ";";
    return shape + "}";
}

// A child that becomes a script property. Its slot may run ahead of its position in the member
// list, because children without a script type are skipped there but still own a slot.
struct CASAppScriptEngine::Member
{
    std::string className;
    std::string name;
    // The handle slot: the child's place in the node's child map.
    std::size_t slot;
};

struct CASAppScriptEngine::PendingSnippet
{
    std::string thisText;
    std::string snippet;
    std::string section;
    int line;
    AngelScriptEngine::CASCommand* command;
};

CASAppScriptEngine::CASAppScriptEngine()
    : m_beginUpdate(this, &CASAppScriptEngine::BeginUpdate), m_endUpdate(this, &CASAppScriptEngine::EndUpdate)
{
}

CASAppScriptEngine::~CASAppScriptEngine()
{
    // Commands and the context are dropped before the engine whose scripts and types they use;
    // Init tears down in the same order.
    Disconnect();
    ReleaseContext();
    m_commands.clear();
    m_engine.Reset();
}

void CASAppScriptEngine::ReleaseContext()
{
    if (m_context != nullptr)
        m_context->Release();
    m_context = nullptr;
}

bool CASAppScriptEngine::Init()
{
    // Init may be called again: it discards the former model, and command pointers handed out by
    // AddScriptFunction become invalid.
    Disconnect();
    ReleaseContext();
    m_commands.clear();
    m_engine.Reset();
    if (!m_engine.Init(nullptr))
        return false;
    AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
    using Registrar = bool (*)(AngelScript::asIScriptEngine*, const char*, const char*);
    // A cast names its target type, which must exist first.
    const Registrar registrars[] = {
        RegisterASObjectProxyType,       RegisterASEventProxyType,      RegisterASConstParamProxyType,
        RegisterASParamProxyType,        RegisterASConstCurveProxyType, RegisterASCurveProxyType,
        RegisterASConstSurfaceProxyType, RegisterASSurfaceProxyType,    RegisterASConstPropertyProxyType,
        RegisterASPropertyProxyType,     RegisterASConstGroupProxyType, RegisterASGroupProxyType,
        RegisterASConstStringProxyType,  RegisterASStringProxyType,     RegisterASActionProxyType};
    bool registered = true;
    // The registrar call stands left of &&, so a failure does not stop the remaining types from
    // being registered.
    for (Registrar registrar : registrars)
        registered = registrar(engine, nullptr, kNamespace) && registered;
    engine->RegisterGlobalFunction("ref@ getObjectById(const string &in)",
                                   AngelScript::asFunctionPtr(GetObjectByIdGeneric), AngelScript::asCALL_GENERIC, this);
    return registered;
}

// Cuts the model off from its dictionary but keeps the engine, its registered types and the
// detached context. With m_dictionary null, a late EndUpdate refreshes nothing. m_classCounter is
// kept too, so names of generated classes are not reused.
void CASAppScriptEngine::Disconnect()
{
    m_built = false;
    for (PendingSnippet& pending : m_pending)
        pending.command->SetScript(nullptr, 0);
    m_pending.clear();
    if (m_context != nullptr)
        m_context->DetachAll();
    m_blockEstimate = 0;
    m_dictionary = nullptr;
    m_topLevelClasses.clear();
    m_itemSizes.clear();
    m_itemShapes.clear();
    m_builtShape.clear();
    m_objectClasses.clear();
    m_classesByDeclaration.clear();
    m_declarationsByClass.clear();
}

bool CASAppScriptEngine::AddSectionFromFile(const char* path, Core::IMessageLog* log)
{
    return m_engine.AddSectionFromFile(path, log);
}

bool CASAppScriptEngine::AddSectionFromMemory(const char* sectionName, const char* text, Core::IMessageLog* log,
                                              int lineOffset)
{
    return m_engine.AddSectionFromMemory(sectionName, text, log, lineOffset);
}

bool CASAppScriptEngine::RequireNamespace(const char* name)
{
    return m_engine.RequireNamespace(name);
}

// With thisText "obj", "this.x + thisCount" becomes "obj.x + thisCount". The search goes on in the
// snippet after each match, so inserted text is not searched again even if it contains "this".
std::string CASAppScriptEngine::ReplaceThis(const std::string& snippet, const std::string& thisText)
{
    static const std::string kThis = "this";
    std::string result;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t found = snippet.find(kThis, from);
        if (found == std::string::npos)
            break;
        const std::size_t end = found + kThis.size();
        const bool wholeWord = (found == 0 || !IsIdentifierCharacter(snippet[found - 1])) &&
                               (end >= snippet.size() || !IsIdentifierCharacter(snippet[end]));
        result.append(snippet, from, found - from);
        result += wholeWord ? thisText : kThis;
        from = end;
    }
    result.append(snippet, from, std::string::npos);
    return result;
}

// Only queues the text: the returned command has no script until Build compiles it. The engine
// owns the command, and the pointer stays valid until the next Init or destruction. A null or
// empty thisText leaves the word this in the snippet unchanged.
Core::ICommand* CASAppScriptEngine::AddScriptFunction(const char* snippet, const char* thisText,
                                                      const char* sectionName, int line)
{
    m_commands.push_back(std::make_unique<AngelScriptEngine::CASCommand>(nullptr, 0, nullptr));
    AngelScriptEngine::CASCommand* command = m_commands.back().get();
    const std::string text = snippet != nullptr ? snippet : "";
    const std::string self = thisText != nullptr ? thisText : "";
    m_pending.push_back({self, self.empty() ? text : ReplaceThis(text, self), sectionName != nullptr ? sectionName : "",
                         line, command});
    return command;
}

// The module is built on the first call after a Disconnect; once that has succeeded, later calls
// just compile the snippets queued since. A snippet that fails makes the result false without
// stopping the others, and its command stays without a script, since the queue is emptied either
// way.
bool CASAppScriptEngine::Build(Core::IMessageLog* log)
{
    if (!m_built)
    {
        m_built = true;
        if (!m_engine.Build(log))
            return false;
    }
    bool compiled = true;
    for (PendingSnippet& pending : m_pending)
    {
        if (pending.command->Get() != nullptr)
            continue;
        AngelScriptEngine::IASScript* script =
            m_engine.CompileFunction(pending.snippet.c_str(), log, pending.section.c_str(), pending.line);
        if (script == nullptr)
            compiled = false;
        else
            pending.command->SetScript(script, 1);
    }
    m_pending.clear();
    return compiled;
}

// The id must be in the folded form of Node::path, for example "a.b[].c", and must be set before
// PreCompile reads it. The first class given for an id wins; a second call returns false and
// changes nothing.
bool CASAppScriptEngine::SetObjectClass(const char* objectId, const char* className)
{
    if (objectId == nullptr || className == nullptr)
        return false;
    return m_objectClasses.emplace(objectId, className).second;
}

std::unique_ptr<CASAppScriptEngine::Node> CASAppScriptEngine::BuildTree(
    const Runtime::IConstDynamicObjectsDictionary& objects) const
{
    auto root = std::make_unique<Node>();
    root->root = true;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
    {
        const char* id = names->GetValue();
        InsertObjectPath(*root, id, objects.GetObject(id));
    }
    return root;
}

// Walks one id from the root, creating the steps that are not there yet, and puts the object on
// the last. A refused piece ends the walk; nodes already made for earlier pieces remain, without
// an object unless another id supplies one.
void CASAppScriptEngine::InsertObjectPath(Node& root, const char* id, Runtime::IDynamicObject* object) const
{
    if (id == nullptr)
        return;
    const std::vector<std::string> pieces = CutId(id);
    if (pieces.empty())
        return;
    Node* node = &root;
    std::string path;
    for (const std::string& piece : pieces)
    {
        const bool isItem = piece.front() == '[';
        if (isItem && ItemIndex(piece) < 0)
            return; // not a bounded decimal index: the id is left out
        if (isItem)
            path += "[]";
        else
            path += (path.empty() ? "" : ".") + piece;
        auto& map = isItem ? node->items : node->children;
        // "default" is a reserved word and would fail IsScriptName, so scripts see defaultValue;
        // path keeps the original spelling.
        const std::string key = piece == "default" ? "defaultValue" : piece;
        if (!isItem && !IsScriptName(key))
            return;
        std::unique_ptr<Node>& child = map[key];
        if (!child)
        {
            child = std::make_unique<Node>();
            child->path = path;
            const auto userClass = m_objectClasses.find(path);
            if (userClass != m_objectClasses.end())
                child->userClass = userClass->second;
        }
        node = child.get();
    }
    node->object = object;
}

// Works from the leaves up, because a class declaration names the classes of its members. Returns
// the number of blocks BuildObjects will take from the context, one per node with items left out:
// a root with a and d, where a has b and c, gives 3 for a, 1 for d and 5 in total.
std::size_t CASAppScriptEngine::DeclareClasses(Node& node, Core::IMessageLog* log)
{
    std::vector<Member> members;
    std::size_t blocks = 0;
    std::size_t slot = 0;
    for (auto& [name, child] : node.children)
    {
        blocks += DeclareClasses(*child, log);
        // A collection without items or sub-objects has no script type.
        if (!name.empty() && child->className != std::string(kNamespace) + "::Collection")
            members.push_back({child->className, name, slot});
        ++slot;
    }
    std::string itemClass;
    if (!node.items.empty())
    {
        // The first item in key order stands for the whole collection; that is "[0]" whenever it
        // exists. Items of another shape are kept out later by BuildItems.
        Node& item = *node.items.begin()->second;
        const std::size_t itemBlocks = DeclareClasses(item, log);
        itemClass = item.className;
        if (GetASProxyKind(node.object) == kASCollection)
        {
            // Both records outlive PreCompile: the size goes to the collection proxy, and the
            // shape is the test for items added by later updates.
            m_itemSizes[node.path] = itemBlocks;
            m_itemShapes[node.path] = Shape(item);
        }
    }
    if (node.root)
    {
        for (const Member& member : members)
            m_topLevelClasses[member.name] = member.className;
        return blocks + 1;
    }
    const std::int32_t kind = GetASProxyKind(node.object);
    const std::string kindName = GetASProxyKindName(kind);
    node.className = std::string(kNamespace) + "::" + kindName;
    if (members.empty() && itemClass.empty())
        return blocks + 1;

    // The text is the key under which a registered class is found again. A collection whose items
    // are of class Ov::X gives "Collection{Ov::X[];}".
    std::string declaration = kindName + "{";
    if (!itemClass.empty())
        declaration += itemClass + "[];";
    for (const Member& member : members)
        declaration += member.className + " " + member.name + ";";
    declaration += "}";

    const auto known = m_classesByDeclaration.find(declaration);
    if (known != m_classesByDeclaration.end())
        node.className = known->second;
    else
    {
        const std::string generated = "_" + kindName + "Class" + std::to_string(++m_classCounter);
        RegisterClass(kind, generated, kNamespace, members, itemClass);
        node.className = std::string(kNamespace) + "::" + generated;
        m_classesByDeclaration[declaration] = node.className;
    }

    // A user class is registered once, in the global namespace, from the first node that asks for
    // it. Later nodes share it when their declaration text is equal; otherwise they keep the
    // generated class and the difference is logged.
    if (!node.userClass.empty())
    {
        const auto recorded = m_declarationsByClass.find(node.userClass);
        if (recorded == m_declarationsByClass.end())
        {
            RegisterClass(kind, node.userClass, "", members, itemClass);
            m_declarationsByClass[node.userClass] = declaration;
            node.className = node.userClass;
        }
        else if (recorded->second == declaration)
            node.className = node.userClass;
        else if (log != nullptr)
        {
            const std::string warning = node.path + " is incompatible with previous definition of " + node.userClass +
                                        ":\n" + declaration + "\nvs\n" + recorded->second;
            log->LogMessage(1, warning.c_str(), 0);
        }
    }
    return blocks + 1;
}

void CASAppScriptEngine::RegisterClass(std::int32_t kind, const std::string& className, const char* nameSpace,
                                       const std::vector<Member>& members, const std::string& itemClass)
{
    AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
    if (engine == nullptr)
        return;
    RegisterASProxyType(engine, kind, className.c_str(), itemClass.c_str(), nameSpace);
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace(nameSpace);
    const std::size_t proxySize = GetASProxySize(kind);
    for (const Member& member : members)
    {
        // The "@" makes the property a handle, matching the pointer stored in the slot. With a
        // proxy size of 40, slot 2 lies at offset 40 + 8 * 2 = 56.
        const std::string declaration = member.className + "@ " + member.name;
        engine->RegisterObjectProperty(className.c_str(), declaration.c_str(),
                                       static_cast<int>(proxySize + kHandleSize * member.slot));
    }
    engine->SetDefaultNamespace(previous.c_str());
}

bool CASAppScriptEngine::PreCompile(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log)
{
    std::unique_ptr<Node> root = BuildTree(objects);
    m_blockEstimate = DeclareClasses(*root, log);
    return true;
}

// Relies on the block estimate, item records and top-level class names left by PreCompile. The
// dictionary is kept by pointer and must stay alive until Disconnect, since EndUpdate and
// GetScriptObject read it again.
bool CASAppScriptEngine::BuildScriptModel(const Runtime::IConstDynamicObjectsDictionary& objects)
{
    m_dictionary = &objects;
    std::unique_ptr<Node> root = BuildTree(objects);
    ReleaseContext();
    m_context = CASProxyContext::Create(m_blockEstimate);
    m_context->MarkBuilt();
    m_context->SetRootBlock(BuildObjects(*root, *m_context));
    m_builtShape = Shape(*root);
    // These maps serve only the class registration just finished. The item sizes, item shapes and
    // built shape stay, because updates still need them.
    m_topLevelClasses.clear();
    m_objectClasses.clear();
    m_classesByDeclaration.clear();
    m_declarationsByClass.clear();
    return true;
}

// Allocates the node's block, constructs the proxy at its start and fills the slots behind it with
// the children's blocks. The children come in the map order that DeclareClasses used for slot
// numbers, and each child gets a slot even if no property was declared for it.
void* CASAppScriptEngine::BuildObjects(Node& node, CASProxyContext& context)
{
    if (node.root)
    {
        auto* slots = reinterpret_cast<void**>(context.AddBlock(kHandleSize * node.children.size()));
        std::size_t index = 0;
        for (auto& [name, child] : node.children)
        {
            void* object = BuildObjects(*child, context);
            slots[index++] = object;
            const auto top = m_topLevelClasses.find(name);
            if (top != m_topLevelClasses.end())
                m_engine.RegisterGlobalProperty((top->second + " " + name).c_str(), object, nullptr);
        }
        return slots;
    }
    const std::int32_t kind = GetASProxyKind(node.object);
    const std::size_t proxySize = GetASProxySize(kind);
    unsigned char* block = context.AddBlock(proxySize + kHandleSize * node.children.size());
    if (kind == kASCollection)
    {
        auto* collection = static_cast<DataModel::IConstCollection*>(
            node.object->GetObject(Runtime::GUIDs::TypeGUID::IConstCollection));
        const auto size = m_itemSizes.find(node.path);
        new (block) CASCollectionProxy(context, collection, size != m_itemSizes.end() ? size->second : 0,
                                       &m_beginUpdate, &m_endUpdate);
    }
    else
        ConstructProxy(kind, block, context, node.object, *this);
    auto* slots = reinterpret_cast<void**>(block + proxySize);
    std::size_t index = 0;
    for (auto& entry : node.children)
        slots[index++] = BuildObjects(*entry.second, context);
    // Comes after the construction above, as BuildItems reads the collection proxy back from the
    // block.
    if (kind == kASCollection)
        BuildItems(node, context, block);
    return block;
}

void CASAppScriptEngine::BuildItems(Node& node, CASProxyContext& /*context*/, void* block)
{
    auto* proxy = static_cast<CASCollectionProxy*>(static_cast<CASProxyBase*>(block));
    const DataModel::IConstCollection* collection = proxy->GetCollection();
    const long limit = collection != nullptr ? collection->GetCount() : 0;
    // Indexes at or above the collection's own count are left out, so an id
    // cannot size the item list beyond the collection.
    // An item laid out otherwise than the declared item class (ids made
    // outside the collection's template) stays out too: scripts would read
    // its proxies at the class's offsets.
    const auto declared = m_itemShapes.find(node.path);
    const auto fits = [&](const Node& item) {
        return declared != m_itemShapes.end() && Shape(item) == declared->second;
    };
    std::vector<std::pair<std::size_t, Node*>> items;
    std::size_t count = 0;
    for (auto& entry : node.items)
    {
        const long index = ItemIndex(entry.first);
        if (index < 0 || index >= limit || !fits(*entry.second))
            continue;
        items.emplace_back(static_cast<std::size_t>(index), entry.second.get());
        // One more than the highest accepted index: items 0 and 4 give a count of 5, although only
        // two are built here.
        count = std::max(count, static_cast<std::size_t>(index) + 1);
    }
    proxy->SetItemCount(count);
    for (const auto& [index, itemNode] : items)
    {
        CASProxyContext* item = proxy->GetItemContext(index);
        // A built item keeps its blocks and only the collections nested in it are refreshed; a new
        // one is laid out in its own context.
        if (item->IsBuilt())
            Resynchronise(*itemNode, item->GetRootBlock());
        else
        {
            item->MarkBuilt();
            item->SetRootBlock(BuildObjects(*itemNode, *item));
        }
    }
}

// Walks blocks that already exist, in step with a newly built tree, and rebuilds only the item
// lists. The proxy size comes from the proxy in the block, so the node must have the shape the
// block was built from; EndUpdate and BuildItems compare shapes before calling.
void CASAppScriptEngine::Resynchronise(Node& node, void* block)
{
    if (block == nullptr)
        return;
    std::size_t proxySize = 0;
    CASProxyBase* proxy = nullptr;
    if (!node.root)
    {
        proxy = static_cast<CASProxyBase*>(block);
        proxySize = GetASProxySize(proxy->GetKind());
    }
    auto* slots = reinterpret_cast<void**>(static_cast<unsigned char*>(block) + proxySize);
    std::size_t index = 0;
    for (auto& entry : node.children)
        Resynchronise(*entry.second, slots[index++]);
    if (proxy != nullptr && proxy->GetKind() == kASCollection)
        BuildItems(node, proxy->GetContext(), block);
}

void CASAppScriptEngine::EndUpdate()
{
    // Only the outermost end does the work: from a depth of 2 the first call stops at 1 and the
    // second goes on at 0. After Disconnect there is no dictionary and nothing is refreshed.
    if (--m_updateDepth > 0 || m_dictionary == nullptr || m_context == nullptr)
        return;
    m_updateDepth = 0;
    std::unique_ptr<Node> root = BuildTree(*m_dictionary);
    // The blocks were laid out from the tree of the build: another layout
    // cannot be walked over them.
    if (Shape(*root) == m_builtShape)
        Resynchronise(*root, m_context->GetRootBlock());
}

// Resolves an id on the registered script types rather than on the model: the first piece is a
// global variable, and each further piece is looked up among the properties of the type reached so
// far. An unknown name or a null address on the way gives an empty handle.
AngelScript::CScriptHandle CASAppScriptEngine::GetObjectById(const std::string& id) const
{
    AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
    const std::vector<std::string> pieces = CutId(id);
    if (engine == nullptr || pieces.empty())
        return {};
    const int global = engine->GetGlobalPropertyIndexByName(pieces.front().c_str());
    int typeId = 0;
    void* address = nullptr;
    if (global < 0 || engine->GetGlobalPropertyByIndex(static_cast<AngelScript::asUINT>(global), nullptr, nullptr,
                                                       &typeId, nullptr, nullptr, &address) < 0)
        return {};
    AngelScript::asITypeInfo* type = engine->GetTypeInfoById(typeId);
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        if (type == nullptr || address == nullptr)
            return {};
        bool found = false;
        for (AngelScript::asUINT p = 0; p < type->GetPropertyCount() && !found; ++p)
        {
            const char* name = nullptr;
            int propertyType = 0;
            int offset = 0;
            type->GetProperty(p, &name, &propertyType, nullptr, nullptr, &offset);
            if (name != nullptr && pieces[i] == name)
            {
                // The property is a handle, so its slot holds the child's address and must be
                // read; the global's address was already that of the object.
                address = *reinterpret_cast<void**>(static_cast<unsigned char*>(address) + offset);
                type = engine->GetTypeInfoById(propertyType);
                found = true;
            }
        }
        if (!found)
            return {};
    }
    // Only a reference type can be held by a script handle.
    if (address == nullptr || type == nullptr || (type->GetFlags() & AngelScript::asOBJ_REF) == 0)
        return {};
    return AngelScript::CScriptHandle(address, type);
}

// Searches the dictionary from the start; if an object is listed under several ids, the first one
// decides the result.
AngelScript::CScriptHandle CASAppScriptEngine::GetScriptObject(const Runtime::IDynamicObject* object) const
{
    if (object == nullptr || m_dictionary == nullptr)
        return {};
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_dictionary->GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
    {
        if (m_dictionary->GetObject(names->GetValue()) == object)
            return GetObjectById(names->GetValue());
    }
    return {};
}

void CASAppScriptEngine::GetObjectByIdGeneric(AngelScript::asIScriptGeneric* generic)
{
    const auto* self = static_cast<const CASAppScriptEngine*>(generic->GetAuxiliary());
    const auto* id = static_cast<const std::string*>(generic->GetArgAddress(0));
    // The return location is raw memory, so the handle must be constructed in place rather than
    // assigned. The auxiliary pointer read above is the one Init passed when registering the
    // function.
    new (generic->GetAddressOfReturnLocation()) AngelScript::CScriptHandle(self->GetObjectById(*id));
}

} // namespace Orvex::AppEngineAngelScript
