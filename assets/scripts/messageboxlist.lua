-- A titled notice with a list of lines about a base. The geoscape opens it with DisplayDialog { "scripts/messageboxlist.lua", ... }:
-- title, message and list are finished texts; lineCount (a number) sizes the list; baseName and showGoToBaseBtn name the base the notice is about.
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
    name = "messageboxlist",
    GSDialog
    {
        name = "messageboxlistframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "messageboxlisttitle", x = 12, y = 10 + lineH * 0, w = boxW - 24, h = lineH, label = t.title or "", font = font },
        Text { name = "messageboxlistmessage", x = 12, y = 10 + lineH * 1, w = boxW - 24, h = lineH, label = t.message or "", font = font },
        Text { name = "messageboxlistlist", x = 12, y = 10 + lineH * 2, w = boxW - 24, h = lineH * 4, label = t.list or "", font = font },
        TiledButton
        {
            name = "messageboxlistbutton1", x = 8 + 0 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
