-- The message box: a finished text with one button, in the middle of the screen. The geoscape opens it with
--   DisplayDialog { "scripts/messagebox.lua", messageText = ... }
-- messageText begins with "#", so it is shown as it is, whatever it holds. The button (Enter and Escape
-- press it) closes the box and hands the geoscape back through MessageBoxClosed.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 360, 170
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 14, white }
local centred = 5

MakeDialog
{
    name = "messagebox",
    GSDialog
    {
        name = "messageframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "messagetext", x = 16, y = 14, w = boxW - 32, h = 96, label = t.messageText, font = font },
        TiledButton
        {
            name = "messageok", x = math.floor((boxW - 120) / 2), y = boxH - 46, w = 120, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true,
            default = true, cancel = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
