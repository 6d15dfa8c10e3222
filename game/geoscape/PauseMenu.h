#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"

#include <cstdint>

namespace Skarvelans
{

// The pause menu of the geoscape and of a battle, inside the modal window "pausemenu": it holds geoscape
// time while it is open (leaving a lock that was there before as it found it) and offers quitting to the
// main menu, saving and loading (its script opens the save and load window), aborting a battle and a
// battle's objectives through the Lua globals "QuitButton", "SaveGame", "LoadGame", "AbortButton" and
// "GCObjectives". Escape closes it.
class PauseMenu : public GSDialog
{
public:
    static constexpr char kModalName[] = "pausemenu";

    // Binds the globals and locks time unless it is locked already.
    PauseMenu();
    // Unlocks time when this menu locked it.
    ~PauseMenu() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // An ironman campaign cannot be saved by hand: "save" is disabled. The menu takes the keyboard.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Escape closes the menu; other keys are not taken.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // Ends the campaign for the main menu; an ironman campaign is autosaved first.
    void QuitButton();
    // The script opens the save and load windows itself; these only hold the names until they do.
    void SaveGame() {}
    void LoadGame() {}
    // Opens the dialog of the soldiers left behind by an aborted battle.
    void AbortButton();
    // Shows the running battle's mission objectives.
    void GCObjectives();

private:
    bool m_timeWasLocked = false;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
