/*
 * Gives scripts the state of modifier keys and mouse, and lets them load and set cursors. Static
 * initialisation names RegisterGUINamespace as the registrar of "Ov::GUI"; when called, it passes
 * the engine to RegisterGUIInputAPI, which binds the free functions defined here. Those functions
 * fetch the input through GetGUIInput on each call, so an input installed later takes effect
 * without registering again. Cursors reach scripts as CScriptCursor, a counted owner of one
 * IGUICursor.
 */
#include "Orvex/AppEngineAngelScript/GUIInputAPI.h"

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/AngelScriptEngine/ASGenericAdapter.h"
#include "Orvex/AppEngineAngelScript/IGUIInput.h"

#include <angelscript.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace Orvex::AppEngineAngelScript
{

namespace
{

using AngelScript::asIScriptEngine;

// Until the GUI core installs its own.
class CInertGUIInput : public IGUIInput
{
public:
    bool IsKeyDown(int) const override { return false; }
    bool IsMouseButtonDown(unsigned) const override { return false; }
    void GetMousePosition(int& x, int& y) const override { x = y = 0; }
    void SetCurrentCursor(void*) override {}
    IGUICursor* CreateSystemCursor(int) override { return nullptr; }
    IGUICursor* LoadCursor(const char*) override { return nullptr; }
};

CInertGUIInput g_inert;
std::atomic<IGUIInput*> g_input{nullptr};

// The script type "Ov::Mouse::Cursor": owns one GUI cursor.
class CScriptCursor
{
public:
    explicit CScriptCursor(IGUICursor* cursor) : m_cursor(cursor) {}
    CScriptCursor(const CScriptCursor&) = delete;
    CScriptCursor& operator=(const CScriptCursor&) = delete;

    void AddRef() { ++m_refCount; }
    void Release()
    {
        // The count starts at 1 for the handle LoadScriptCursor returns, and reaching zero deletes
        // the GUI cursor too. It is a plain integer, so handles must be counted on one thread.
        if (--m_refCount == 0)
            delete this;
    }
    void* GetNativeHandle() const { return m_cursor != nullptr ? m_cursor->GetNativeHandle() : nullptr; }

private:
    ~CScriptCursor() { delete m_cursor; }

    IGUICursor* m_cursor;
    std::int32_t m_refCount = 1;
};

// Names of the system cursors, by kind.
const char* const kSystemCursors[] = {"normal", "hand",    "cross",  "wait",         "up",
                                      "size",   "size_h",  "size_v", "size_up_left", "size_up_right",
                                      "no",     "working", "Ibeam",  "open_hand"};
constexpr char kSystemPrefix[] = "system::";

bool IsAltKeyDown()
{
    return GetGUIInput().IsKeyDown(IGUIInput::kAlt);
}

bool IsShiftKeyDown()
{
    return GetGUIInput().IsKeyDown(IGUIInput::kShift);
}

bool IsCmdKeyDown()
{
    return GetGUIInput().IsKeyDown(IGUIInput::kCmd);
}

bool IsCtrlKeyDown()
{
    return GetGUIInput().IsKeyDown(IGUIInput::kCtrl);
}

bool IsButtonDown(unsigned index)
{
    // An index above 4 reads as up without asking the input.
    return index <= 4 && GetGUIInput().IsMouseButtonDown(index);
}

int GetXPosition()
{
    int x = 0;
    int y = 0;
    GetGUIInput().GetMousePosition(x, y);
    return x;
}

int GetYPosition()
{
    int x = 0;
    int y = 0;
    GetGUIInput().GetMousePosition(x, y);
    return y;
}

CScriptCursor* LoadScriptCursor(std::string name)
{
    IGUICursor* cursor = nullptr;
    // "system::hand" loses its 8-character prefix and leaves "hand", entry 1 of the table, so
    // CreateSystemCursor(1) is called. A name without the prefix, or shorter than it, is taken as
    // a resource name.
    if (name.compare(0, sizeof(kSystemPrefix) - 1, kSystemPrefix) != 0)
        cursor = GetGUIInput().LoadCursor(name.c_str());
    else
    {
        const std::string system = name.substr(sizeof(kSystemPrefix) - 1);
        // The position in the table is the kind passed on, 0 to 13, so the order of the names must
        // match the kinds of CreateSystemCursor. An unknown system name matches nothing and leaves
        // the cursor null.
        for (int kind = 0; kind < static_cast<int>(sizeof(kSystemCursors) / sizeof(kSystemCursors[0])); ++kind)
        {
            if (system == kSystemCursors[kind])
            {
                cursor = GetGUIInput().CreateSystemCursor(kind);
                break;
            }
        }
    }
    // A failed load becomes a null script handle, not a wrapper around nothing.
    return cursor != nullptr ? new CScriptCursor(cursor) : nullptr;
}

// The callee releases the handle it receives, under both conventions.
void SetScriptCursor(CScriptCursor* cursor)
{
    // The native handle is read before the Release below, which may delete the cursor. A null
    // script handle sets no cursor.
    GetGUIInput().SetCurrentCursor(cursor != nullptr ? cursor->GetNativeHandle() : nullptr);
    if (cursor != nullptr)
        cursor->Release();
}

void CursorAddRef(CScriptCursor* cursor)
{
    cursor->AddRef();
}

void CursorRelease(CScriptCursor* cursor)
{
    cursor->Release();
}

#define HALVANE_GUI_FUNCTION(declaration, function)                                                                    \
    AngelScriptEngine::RegisterFunction(engine, declaration, HALVANE_AS_FUNCTION(function))

void RegisterGUINamespace(AngelScriptEngine::CASEngine& engine)
{
    RegisterGUIInputAPI(engine.GetScriptEngine());
}

// The comma expression makes the registrar call run while this variable is initialised; the
// variable itself just holds true.
const bool g_guiNamespaceRegistered =
    (AngelScriptEngine::CASEngine::SetNamespaceRegistrar("Ov::GUI", RegisterGUINamespace), true);

} // namespace

IGUIInput& GetGUIInput()
{
    // The acquire pairs with the release in SetGUIInput: a thread that sees the new pointer also
    // sees the object as it was built before the store.
    IGUIInput* input = g_input.load(std::memory_order_acquire);
    return input != nullptr ? *input : g_inert;
}

void SetGUIInput(IGUIInput* input)
{
    g_input.store(input, std::memory_order_release);
}

void RegisterGUIInputAPI(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return;
    (void)g_guiNamespaceRegistered;
    // The default namespace applies to the registrations that follow it, so it must be switched
    // before each group.
    engine->SetDefaultNamespace("Ov::Keyboard");
    HALVANE_GUI_FUNCTION("bool IsAltKeyDown()", IsAltKeyDown);
    HALVANE_GUI_FUNCTION("bool IsShiftKeyDown()", IsShiftKeyDown);
    HALVANE_GUI_FUNCTION("bool IsCmdKeyDown()", IsCmdKeyDown);
    HALVANE_GUI_FUNCTION("bool IsCtrlKeyDown()", IsCtrlKeyDown);
    engine->SetDefaultNamespace("Ov::Mouse");
    HALVANE_GUI_FUNCTION("bool IsButtonDown(uint index)", IsButtonDown);
    HALVANE_GUI_FUNCTION("int GetXPosition()", GetXPosition);
    HALVANE_GUI_FUNCTION("int GetYPosition()", GetYPosition);
    // The type comes before its behaviours and before the two functions whose declarations name
    // Cursor@, since the engine has to know the type to parse them.
    engine->RegisterObjectType("Cursor", 0, AngelScript::asOBJ_REF);
    AngelScriptEngine::RegisterBehaviour(engine, "Cursor", AngelScript::asBEHAVE_ADDREF, "void f()",
                                         HALVANE_AS_METHOD(CursorAddRef));
    AngelScriptEngine::RegisterBehaviour(engine, "Cursor", AngelScript::asBEHAVE_RELEASE, "void f()",
                                         HALVANE_AS_METHOD(CursorRelease));
    HALVANE_GUI_FUNCTION("Cursor@ LoadCursor(string cursor)", LoadScriptCursor);
    HALVANE_GUI_FUNCTION("void SetCursor(Cursor@ cursor)", SetScriptCursor);
    engine->SetDefaultNamespace("");
}

} // namespace Orvex::AppEngineAngelScript
