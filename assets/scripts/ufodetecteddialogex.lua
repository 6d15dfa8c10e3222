-- An identified UFO seen by radar. The geoscape opens it with DisplayDialog { "scripts/ufodetecteddialogex.lua", ... }:
-- headingText and missionText are labels, raceText may be missing, the others are finished texts.
-- Finished texts begin with "#" and are shown as they are, whatever they hold.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local lineH = 20
local boxW, boxH = 380, 230
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 12, white }
local centred = 5
local buttonW = 112

MakeDialog
{
    name = "ufodetecteddialogex",
    GSDialog
    {
        name = "ufodetecteddialogexframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "ufodetecteddialogexnametext", x = 12, y = 10 + lineH * 0, w = boxW - 24, h = lineH, label = t.nameText or "", font = font },
        Text { name = "ufodetecteddialogexsizetext", x = 12, y = 10 + lineH * 1, w = boxW - 24, h = lineH, label = t.sizeText or "", font = font },
        Text { name = "ufodetecteddialogexalttext", x = 12, y = 10 + lineH * 2, w = boxW - 24, h = lineH, label = t.altText or "", font = font },
        Text { name = "ufodetecteddialogexheadingtext", x = 12, y = 10 + lineH * 3, w = boxW - 24, h = lineH, label = t.headingText or "", font = font },
        Text { name = "ufodetecteddialogexspeedtext", x = 12, y = 10 + lineH * 4, w = boxW - 24, h = lineH, label = t.speedText or "", font = font },
        Text { name = "ufodetecteddialogexescorttext", x = 12, y = 10 + lineH * 5, w = boxW - 24, h = lineH, label = t.escortText or "", font = font },
        Text { name = "ufodetecteddialogexmissiontext", x = 12, y = 10 + lineH * 6, w = boxW - 24, h = lineH, label = t.missionText or "", font = font },
        Text { name = "ufodetecteddialogexracetext", x = 12, y = 10 + lineH * 7, w = boxW - 24, h = lineH, label = t.raceText or "", font = font },
        TiledButton
        {
            name = "ufodetecteddialogexbutton1", x = 8 + 0 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "Intercept", font = font, flags = centred, close = true,
            command = function() InterceptUFO() end,
        },
        TiledButton
        {
            name = "ufodetecteddialogexbutton2", x = 8 + 1 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "ShowLocation", font = font, flags = centred, close = true,
            command = function() ShowLocation() end,
        },
        TiledButton
        {
            name = "ufodetecteddialogexbutton3", x = 8 + 2 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
