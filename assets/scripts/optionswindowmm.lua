-- The options in the main menu, run inside the menu's dialog host (mainMenuHostW x mainMenuHostH); the
-- menu sets options_customsoldierlist first. The hot-key rows are white on the layout's dark panel. OK
-- closes the options as Escape does: the menu scrolls back up.
local w = math.floor(mainMenuHostW or 640)
local h = math.floor(mainMenuHostH or 420)
local scale = screenScaleY or 1
local font = { "fonts/skarvelans.mvec", math.floor(14 * scale), { 1, 1, 1, 1 } }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local buttonW, buttonH = math.floor(112 * scale), math.floor(28 * scale)

MakeDialog
{
    dofile("scripts/optionswindowlayout.lua")(0, 0, w, h,
        TiledButton
        {
            name = "optionsclose", x = 16, y = h - buttonH - 16, w = buttonW, h = buttonH, graphics = buttonGraphics,
            bordersize = 6, label = "BUTTON_OK", font = font, flags = 5,
            command = function() CloseMenuDialog() end,
        }),
}
