-- The first dialog of a new campaign: it asks the player to choose where the first base stands. Geoscape
-- time stays locked until the base is placed; the button closes the dialog as a message box is closed.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 360, 160
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5

MakeDialog
{
    name = "initialbase",
    GSDialog
    {
        name = "initialbaseframe", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 8),
        w = boxW, h = boxH,
        Text
        {
            name = "initialbasetext", x = 16, y = 14, w = boxW - 32, h = boxH - 70, label = "InitialBase.Text",
            font = { "fonts/skarvelans.mvec", 14, white },
        },
        TiledButton
        {
            name = "initialbaseok", x = math.floor((boxW - 120) / 2), y = boxH - 46, w = 120, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_OK",
            font = { "fonts/skarvelans.mvec", 14, white }, flags = centred, close = true, default = true,
            command = function() MessageBoxClosed() end,
        },
    },
}
