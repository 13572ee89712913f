/*
 * Answers script queries about keys, mouse and cursor by forwarding them to the window helpers,
 * and wraps new cursors for scripts. The one instance registers itself during static
 * initialisation. Both cursor-making calls go through Hold, which takes the cursor over and
 * returns either a usable holder or null.
 */
#include "Orvex/GUI/CGUIInput.h"

#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/GUI/CResourcesManager.h"

#include <climits>
#include <memory>

namespace Orvex::GUI
{

namespace
{

// Keeps one counted cursor for a script.
class CScriptCursorHolder final : public AppEngineAngelScript::IGUICursor
{
public:
    explicit CScriptCursorHolder(ICursor* cursor) : m_cursor(cursor) {}
    void* GetNativeHandle() const override { return const_cast<Platform::Windowing::CursorRecord*>(m_cursor->GetNativeHandle()); }

private:
    std::unique_ptr<ICursor> m_cursor;
};

AppEngineAngelScript::IGUICursor* Hold(ICursor* cursor)
{
    // A cursor without a native handle is deleted and reported as null, so every holder made here
    // starts with a handle to give out.
    if (cursor == nullptr || cursor->GetNativeHandle() == nullptr)
    {
        delete cursor;
        return nullptr;
    }
    return new CScriptCursorHolder(cursor);
}

// Defined above the installer because objects in one source file are initialised in order.
CGUIInput g_guiInput;

// Installed as the library loads (it is linked whole), so scripts read real
// input from the first window on.
const bool g_guiInputInstalled = (AppEngineAngelScript::SetGUIInput(&g_guiInput), true);

} // namespace

bool CGUIInput::IsKeyDown(int key) const
{
    // The qualified name picks the free function; a bare IsKeyDown would find this method and
    // recurse.
    return Orvex::GUI::IsKeyDown(key);
}

bool CGUIInput::IsMouseButtonDown(unsigned index) const
{
    // An index above INT_MAX would not fit the helper's int, so it reads as not pressed.
    return index <= static_cast<unsigned>(INT_MAX) && Orvex::GUI::IsMouseButtonDown(static_cast<int>(index));
}

void CGUIInput::GetMousePosition(int& x, int& y) const
{
    const C2DPoint at = Orvex::GUI::GetMousePosition();
    x = at.x;
    y = at.y;
}

void CGUIInput::SetCurrentCursor(void* nativeHandle)
{
    Orvex::GUI::SetCurrentCursor(static_cast<NativeCursor>(nativeHandle));
}

AppEngineAngelScript::IGUICursor* CGUIInput::CreateSystemCursor(int kind)
{
    return Hold(CCursor::CreateSystemCursor(kind));
}

AppEngineAngelScript::IGUICursor* CGUIInput::LoadCursor(const char* resourceName)
{
    return Hold(CResourcesManager::GetInstance()->GetCursor(resourceName));
}

} // namespace Orvex::GUI
