-- Moving what the open management screen offers to another base. The equipment screens' "relocatebutton"
-- and the personnel screen open it with DoModal( 'scripts/relocatedialog.lua' ). "baselist" lists the
-- bases (those that cannot take what moves are grey); "relocateok" waits for another base than this one.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 320, 300
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW = 130

local ScrollBar = dofile("scripts/scrollbar.lua")

MakeDialog
{
    name = "relocatedialog",
    RelocateDialog
    {
        name = "relocatedlg", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "relocatetitle", x = 12, y = 8, w = boxW - 24, h = 20, label = "RelocateDlg.Title",
               font = font },
        ListControl
        {
            name = "baselist", x = 12, y = 34, w = boxW - 24, h = boxH - 84, font = font,
            ScrollBar(boxW - 36, boxH - 84),
        },
        TiledButton
        {
            name = "relocateok", x = 12, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "RelocateDlg.Move", font = font, flags = centred, default = true,
            command = function() Relocate(); PopModal("relocatedialog") end,
        },
        TiledButton
        {
            name = "relocatecancel", x = boxW - 12 - buttonW, y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_CANCEL", font = font, flags = centred,
            cancel = true, command = function() PopModal("relocatedialog") end,
        },
    },
}
