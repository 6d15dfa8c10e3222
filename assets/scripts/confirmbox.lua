-- The confirm box: a question with two buttons, in the middle of the screen. The game opens it with
--   DisplayDialog { "scripts/confirmbox.lua", messageText = ..., okText = ..., cancelText = ... }
-- messageText is finished text (it begins with "#", so it is shown as it is, whatever it holds);
-- okText and cancelText are string-table labels ("Yes" and "No", say). Each button closes the box and then
-- gives its answer to OnConfirmButton, so that a dialog the answer opens is not taken down with the box;
-- Enter and Escape press them.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 320, 150
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = { "fonts/skarvelans.mvec", 14, white }
local centred = 5

MakeDialog
{
    name = "confirmbox",
    GSDialog
    {
        name = "confirmframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "confirmmessage", x = 16, y = 14, w = boxW - 32, h = 76, label = t.messageText, font = font },
        TiledButton
        {
            name = "confirmok", x = 24, y = boxH - 46, w = 120, h = 30, graphics = buttonGraphics, bordersize = 6,
            label = t.okText, font = font, flags = centred, default = true,
            command = function() PopModal("confirmbox"); OnConfirmButton(true) end,
        },
        TiledButton
        {
            name = "confirmcancel", x = boxW - 144, y = boxH - 46, w = 120, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = t.cancelText, font = font, flags = centred, cancel = true,
            command = function() PopModal("confirmbox"); OnConfirmButton(false) end,
        },
    },
}
