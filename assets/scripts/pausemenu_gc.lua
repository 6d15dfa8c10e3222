-- The battle's pause menu: the geoscape's menu with the battle's own buttons, the mission's objectives and
-- the abort of the mission, whose dialog names the soldiers left behind.
gPauseMenuButtons =
{
    { "resume", "PauseMenu.Resume", function() PopModal("pausemenu") end },
    { "objectives", "PauseMenu.Objectives", function() GCObjectives() end },
    { "save", "PauseMenu.Save", function() SaveGame() DisplayDialog { "scripts/saveloadwindow.lua", saveMode = true } end },
    { "load", "PauseMenu.Load", function() LoadGame() DisplayDialog { "scripts/saveloadwindow.lua" } end },
    { "abort", "PauseMenu.Abort", function() AbortButton() end },
    { "quit", "PauseMenu.Quit", function() QuitButton() end },
}
dofile("scripts/pausemenu.lua")
