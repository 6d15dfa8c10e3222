-- The options in the main menu, run inside the menu's dialog host (mainMenuHostW x mainMenuHostH); the
-- menu sets options_customsoldierlist first. The hot-key rows are black on the menu's light panel.
local w = math.floor(mainMenuHostW or 640)
local h = math.floor(mainMenuHostH or 420)

MakeDialog
{
    dofile("scripts/optionswindowlayout.lua")(0, 0, w, h),
}
