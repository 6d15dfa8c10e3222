-- Whether to begin a ground mission. The geoscape opens it with DisplayDialog { "scripts/begingcconfirm.lua", ... }:
-- messageText is a finished text.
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
    name = "begingcconfirm",
    GSDialog
    {
        name = "begingcconfirmframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "begingcconfirmmessagetext", x = 12, y = 10 + lineH * 0, w = boxW - 24, h = lineH, label = t.messageText or "", font = font },
        TiledButton
        {
            name = "begingcconfirmbutton1", x = 8 + 0 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_YES", font = font, flags = centred, close = true,
            command = function() OnBeginGCConfirm(true) end,
        },
        TiledButton
        {
            name = "begingcconfirmbutton2", x = 8 + 1 * (buttonW + 8), y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_NO", font = font, flags = centred, close = true, default = true, cancel = true,
            command = function() OnBeginGCConfirm(false) end,
        },
    },
}
