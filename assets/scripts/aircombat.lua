-- The air-combat screen, filling the screen. The geoscape runs this file when an interception is fought;
-- the window reads the engagement itself and builds its panels, speed buttons and pause notice. "acplay"
-- and "acpause" end up in the strip on the left edge; both resume or pause the fight.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }

MakeDialog
{
    AirCombat
    {
        name = "aircombat", x = 0, y = 0, w = screenW, h = screenH,
        TiledButton
        {
            name = "acplay", x = 0, y = 0, w = 10, h = 10, graphics = buttonGraphics, bordersize = 2,
            command = function() OnPauseAirCombat(false) end,
        },
        TiledButton
        {
            name = "acpause", x = 0, y = 12, w = 10, h = 10, graphics = buttonGraphics, bordersize = 2,
            command = function() OnPauseAirCombat(true) end,
        },
    },
}
