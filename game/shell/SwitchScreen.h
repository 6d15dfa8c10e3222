#pragma once

namespace Skarvelans
{

// The game's "back" action, run by Escape on the strategic map, in its menus and in a battle: by the
// modal screen on top it closes the encyclopedia, leaves a placement mode of the Earth view, closes the
// top menu screen, slides the main menu's panel away, or opens the pause menu (the battle's during a
// battle). Nothing while a notification dialog is open, except on the encyclopedia.
void SwitchScreen();

} // namespace Skarvelans
