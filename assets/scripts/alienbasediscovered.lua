-- An alien base found. The geoscape opens it with DisplayDialog { "scripts/alienbasediscovered.lua", ... }:
-- regionText is a finished text.
-- Finished texts begin with "#" and are shown as they are, whatever they hold.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local lineH = 20
local boxW, boxH = 380, 90
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 12, white }
local centred = 5
local buttonW = 110

MakeDialog
{
    name = "alienbasediscovered",
    GSDialog
    {
        name = "alienbasediscoveredframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "alienbasediscoveredregiontext", x = 12, y = 10 + lineH * 0, w = boxW - 24, h = lineH, label = t.regionText or "", font = font },
        TiledButton
        {
            name = "alienbasediscoveredbutton1", x = 8 + 0 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "ShowLocation", font = font, flags = centred, close = true,
            command = function() ShowLocation() end,
        },
        TiledButton
        {
            name = "alienbasediscoveredbutton2", x = 8 + 1 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
