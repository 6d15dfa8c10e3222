-- A crash site of an identified UFO. The geoscape opens it with DisplayDialog { "scripts/crashsiteinfoex.lua", ... }:
-- tilesetText and missionText are labels, the others finished texts.
-- Finished texts begin with "#" and are shown as they are, whatever they hold.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local lineH = 20
local boxW, boxH = 380, 190
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 12, white }
local centred = 5
local buttonW = 110

MakeDialog
{
    name = "crashsiteinfoex",
    GSDialog
    {
        name = "crashsiteinfoexframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "crashsiteinfoexnametext", x = 12, y = 10 + lineH * 0, w = boxW - 24, h = lineH, label = t.nameText or "", font = font },
        Text { name = "crashsiteinfoexsizetext", x = 12, y = 10 + lineH * 1, w = boxW - 24, h = lineH, label = t.sizeText or "", font = font },
        Text { name = "crashsiteinfoextilesettext", x = 12, y = 10 + lineH * 2, w = boxW - 24, h = lineH, label = t.tilesetText or "", font = font },
        Text { name = "crashsiteinfoexairstriketext", x = 12, y = 10 + lineH * 3, w = boxW - 24, h = lineH, label = t.airstrikeText or "", font = font },
        Text { name = "crashsiteinfoexmissiontext", x = 12, y = 10 + lineH * 4, w = boxW - 24, h = lineH, label = t.missionText or "", font = font },
        Text { name = "crashsiteinfoexracetext", x = 12, y = 10 + lineH * 5, w = boxW - 24, h = lineH, label = t.raceText or "", font = font },
        TiledButton
        {
            name = "crashsiteinfoexbutton1", x = 8 + 0 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_AIRSTRIKE", font = font, flags = centred, close = true,
            command = function() AirstrikeUFO() end,
        },
        TiledButton
        {
            name = "crashsiteinfoexbutton2", x = 8 + 1 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
