#pragma once

namespace Orvex::AppEngineAngelScript
{

// A mouse cursor made by the GUI; deleting it frees the native cursor.
class IGUICursor
{
public:
    // What SetCurrentCursor takes; lives as long as the cursor.
    virtual void* GetNativeHandle() const = 0;
    virtual ~IGUICursor() = default;
};

// What scripts may ask of the GUI about input and cursors. The GUI core
// installs its implementation with SetGUIInput; until then keys and buttons
// read up, the mouse sits at (0, 0) and no cursor can be made. Meant for the
// GUI thread, where GUI scripts run.
class IGUIInput
{
public:
    enum Key
    {
        kAlt = 0,
        kShift = 1,
        kCmd = 2, // no such key here: always up
        kCtrl = 3,
    };

    virtual bool IsKeyDown(int key) const = 0;
    // 0 primary, 1 secondary (both after the system's button swap), 2 middle,
    // 3 and 4 the extra buttons; anything else reads as up.
    virtual bool IsMouseButtonDown(unsigned index) const = 0;
    // Screen coordinates.
    virtual void GetMousePosition(int& x, int& y) const = 0;
    // A native handle of a cursor, or null for no cursor. Setting the current
    // cursor again does nothing.
    virtual void SetCurrentCursor(void* nativeHandle) = 0;
    // New cursors that the caller deletes, or null: a system cursor of kind
    // 0..13, or an image cursor of the skin's resources by name.
    virtual IGUICursor* CreateSystemCursor(int kind) = 0;
    virtual IGUICursor* LoadCursor(const char* resourceName) = 0;
    virtual ~IGUIInput() = default;
};

// The process-wide GUI input (the inert one when none is installed). The
// installed object must outlive its installation; null restores the inert
// one. Any thread.
IGUIInput& GetGUIInput();
void SetGUIInput(IGUIInput* input);

} // namespace Orvex::AppEngineAngelScript
