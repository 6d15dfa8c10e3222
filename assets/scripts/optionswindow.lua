-- The options during a campaign: the modal window "options" in the middle of the screen (Escape closes it
-- too). The hot-key rows are white.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local scale = screenScaleY or 1
local w = math.floor(math.min(screenW - 40, 760 * scale))
local h = math.floor(math.min(screenH - 40, 520 * scale))
local font = { "fonts/skarvelans.mvec", math.floor(14 * scale), { 1, 1, 1, 1 } }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local buttonW, buttonH = math.floor(112 * scale), math.floor(28 * scale)

MakeDialog
{
    name = "options",
    dofile("scripts/optionswindowlayout.lua")(math.floor((screenW - w) / 2), math.floor((screenH - h) / 2), w, h,
        TiledButton
        {
            name = "optionsclose", x = 16, y = h - buttonH - 16, w = buttonW, h = buttonH, graphics = buttonGraphics,
            bordersize = 6, label = "BUTTON_OK", font = font, flags = 5, cancel = true,
            command = function() PopModal("options") end,
        }),
}
