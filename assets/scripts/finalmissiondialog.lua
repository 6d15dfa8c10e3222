-- Chooses the dropship for the final mission: every aircraft with soldier seats is listed ("dropships");
-- an empty one cannot be chosen, and "launch" waits for a choice.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 360, 260
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW = 140

local ScrollBar = dofile("scripts/scrollbar.lua")

MakeDialog
{
    name = "finalmissiondialog",
    FinalMissionDialog
    {
        name = "finalmissiondlg", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "finalmissiontitle", x = 12, y = 8, w = boxW - 24, h = 20, label = "FinalMission.Title",
               font = font },
        ListControl
        {
            name = "dropships", x = 12, y = 34, w = boxW - 24, h = boxH - 84, font = font,
            ScrollBar(boxW - 36, boxH - 84),
        },
        TiledButton
        {
            name = "launch", x = 12, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "FinalMission.Launch", font = font, flags = centred, default = true,
            command = function() FinalMissionStart(1) end,
        },
        TiledButton
        {
            name = "finalmissioncancel", x = boxW - 12 - buttonW, y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_CANCEL", font = font, flags = centred,
            cancel = true, command = function() FinalMissionStart(0) end,
        },
    },
}
