-- An explanatory tooltip: a title and a text that tell the player what a screen is for. The game sets the
-- string-table labels of both in the globals explanatoryTooltipTitle and explanatoryTooltipText and opens
-- this script with DoModal. Its button, and Escape, close it as a message box is closed.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 420, 220
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5

MakeDialog
{
    name = "explanatoryTooltipDlg",
    GSDialog
    {
        name = "explanatoryframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text
        {
            name = "explanatorytitle", x = 16, y = 12, w = boxW - 32, h = 24, label = explanatoryTooltipTitle,
            font = { "fonts/skarvelans.mvec", 18, white },
        },
        Text
        {
            name = "explanatorytext", x = 16, y = 44, w = boxW - 32, h = boxH - 100,
            label = explanatoryTooltipText, font = { "fonts/vaskpedia.mvec", 13, white },
        },
        TiledButton
        {
            name = "explanatoryok", x = math.floor((boxW - 120) / 2), y = boxH - 46, w = 120, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_OK",
            font = { "fonts/skarvelans.mvec", 14, white }, flags = centred, close = true, default = true,
            cancel = true, command = function() MessageBoxClosed() end,
        },
    },
}
