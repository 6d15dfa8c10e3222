-- Names the base the player is placing. The Earth view opens it with DoModal after it set the global
-- defaultBaseName (the region's name, numbered when taken) and hands the dialog the site. Enter in the
-- edit or the OK button builds the base; a taken name leaves the dialog open.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 320, 120
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 14, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW = 112

MakeDialog
{
    name = "enterbasenamedlg",
    EnterBaseName
    {
        name = "enterbasename", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 3),
        w = boxW, h = boxH,
        Text { name = "enterbasenametitle", x = 12, y = 10, w = boxW - 24, h = 20, label = "EnterBaseName.Title",
               font = font },
        ClearingTextEdit
        {
            name = "basename", x = 12, y = 38, w = boxW - 24, h = 22, length = 24, clearonfocus = false,
            label = defaultBaseName or "", font = font, underline = true,
        },
        TiledButton
        {
            name = "enterbasenameok", x = 12, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "BUTTON_OK", font = font, flags = centred, default = true,
            command = function() OnOK() end,
        },
        TiledButton
        {
            name = "enterbasenamecancel", x = boxW - 12 - buttonW, y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_CANCEL", font = font, flags = centred,
            cancel = true, command = function() PopModal("enterbasenamedlg") end,
        },
    },
}
