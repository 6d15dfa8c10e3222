-- The aliens' turn, opened by the combat window when the player ends a turn (and again when a battle saved
-- during the aliens' turn is restored). The window of the type AIMove runs that turn: while an alien the
-- squad cannot see moves, the cover "hiddenmove_scr" hides the battlefield and turns the battle's sounds
-- down; every action the squad can see is shown on the battlefield beneath. The window picks the cover's
-- picture among those named after "hiddenmove_img"'s image: "<image>_<tileset><digits>.png" for the
-- battle's tileset first, else "<image><digits>.png" (digits 1 to 8). The layout for wide screens is
-- "scripts/hiddenmove_large.lua".
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 420, 44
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
                Text { name = "alienturn_text", x = 8, y = 4, w = boxW - 16, h = boxH - 8,
                       label = "GC.AlienTurnMsg", font = { "fonts/skarvelans.mvec", 18, white }, flags = centred },
            },
        },
    },
}
