-- The aliens' turn on wide screens (1680 pixels or more): the layout of "scripts/hiddenmove.lua" with a
-- larger message. The window of the type AIMove runs the turn behind the cover "hiddenmove_scr" and shows
-- on the battlefield what the squad can see; the cover's picture is picked among those named after
-- "hiddenmove_img"'s image, the battle's tileset first.
local screenW = screenResolutionW or 1920
local screenH = screenResolutionH or 1080
local boxW, boxH = 640, 64
local white = { 1, 1, 1, 1 }
local centred = 5

MakeDialog
{
    name = "hiddenmove",
    AIMove
    {
        name = "aimove", x = 0, y = 0, w = screenW, h = screenH,
        Window
        {
            name = "hiddenmove_scr", x = 0, y = 0, w = screenW, h = screenH,
            NonUniformScaledImage { name = "hiddenmove_img", x = 0, y = 0, w = screenW, h = screenH,
                                    image = "backgrounds/hiddenmove" },
            Window
            {
                name = "alienturn_msg", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH * 2 / 3),
                w = boxW, h = boxH,
                NonUniformScaledImage { name = "alienturn_bg", x = 0, y = 0, w = boxW, h = boxH,
                                        image = "uitextures/markers/namebg" },
                Text { name = "alienturn_text", x = 12, y = 6, w = boxW - 24, h = boxH - 12,
                       label = "GC.AlienTurnMsg", font = { "fonts/skarvelans.mvec", 26, white }, flags = centred },
            },
        },
    },
}
