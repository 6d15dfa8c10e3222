-- A UFO seen by radar. The geoscape opens it with
--   DisplayDialog { "scripts/ufodetecteddialog.lua", nameText = ..., sizeText = ..., altText = ...,
--                   headingText = ..., speedText = ..., escortText = ... }
-- The texts begin with "#" and are shown as they are; headingText is a string-table label. The buttons
-- send craft after it, centre the map on it, or only close the dialog.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 300, 200
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 12, white }
local centred = 5
local lineH = 18

MakeDialog
{
    name = "ufodetecteddialog",
    GSDialog
    {
        name = "ufoframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "ufoname", x = 12, y = 8, w = boxW - 24, h = lineH, label = t.nameText, font = font },
        Text { name = "ufosize", x = 12, y = 8 + lineH, w = boxW - 24, h = lineH, label = t.sizeText, font = font },
        Text { name = "ufoalt", x = 12, y = 8 + 2 * lineH, w = boxW - 24, h = lineH, label = t.altText, font = font },
        Text { name = "ufoheading", x = 12, y = 8 + 3 * lineH, w = boxW - 24, h = lineH, label = t.headingText, font = font },
        Text { name = "ufospeed", x = 12, y = 8 + 4 * lineH, w = boxW - 24, h = lineH, label = t.speedText, font = font },
        Text { name = "ufoescort", x = 12, y = 8 + 5 * lineH, w = boxW - 24, h = lineH, label = t.escortText, font = font },
        TiledButton
        {
            name = "ufointercept", x = 8, y = boxH - 40, w = 90, h = 30, graphics = buttonGraphics, bordersize = 6,
            label = "Intercept", font = font, flags = centred, close = true,
            command = function() InterceptUFO() end,
        },
        TiledButton
        {
            name = "ufoshow", x = 105, y = boxH - 40, w = 90, h = 30, graphics = buttonGraphics, bordersize = 6,
            label = "ShowLocation", font = font, flags = centred, close = true,
            command = function() ShowLocation() end,
        },
        TiledButton
        {
            name = "ufoclose", x = 202, y = boxH - 40, w = 90, h = 30, graphics = buttonGraphics, bordersize = 6,
            label = "OK", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
