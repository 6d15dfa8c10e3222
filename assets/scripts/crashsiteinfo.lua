-- A crash site found. The geoscape opens it with DisplayDialog { "scripts/crashsiteinfo.lua", ... }:
-- the texts are finished, tilesetText is a string-table label.
-- Finished texts begin with "#" and are shown as they are, whatever they hold.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local lineH = 20
local boxW, boxH = 380, 150
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 12, white }
local centred = 5
local buttonW = 110

MakeDialog
{
    name = "crashsiteinfo",
    GSDialog
    {
        name = "crashsiteinfoframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "crashsiteinfonametext", x = 12, y = 10 + lineH * 0, w = boxW - 24, h = lineH, label = t.nameText or "", font = font },
        Text { name = "crashsiteinfosizetext", x = 12, y = 10 + lineH * 1, w = boxW - 24, h = lineH, label = t.sizeText or "", font = font },
        Text { name = "crashsiteinfotilesettext", x = 12, y = 10 + lineH * 2, w = boxW - 24, h = lineH, label = t.tilesetText or "", font = font },
        Text { name = "crashsiteinfoairstriketext", x = 12, y = 10 + lineH * 3, w = boxW - 24, h = lineH, label = t.airstrikeText or "", font = font },
        TiledButton
        {
            name = "crashsiteinfobutton1", x = 8 + 0 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_AIRSTRIKE", font = font, flags = centred, close = true,
            command = function() AirstrikeUFO() end,
        },
        TiledButton
        {
            name = "crashsiteinfobutton2", x = 8 + 1 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
