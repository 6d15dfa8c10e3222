-- The notice over the battle while reaction shots are fired. The combat window opens it with DoModal when
-- a unit decides to fire at a mover in its sight; the window "reactionFireMsg" fires the waiting units one
-- after another, shows itself with the first shot and pops the layer "reactionFireWnd" a second after the
-- battlefield has come to rest.
local screenW = screenResolutionW or 1024
local boxW, boxH = 300, 36
local white = { 1, 1, 1, 1 }
local centred = 5

MakeDialog
{
    name = "reactionFireWnd",
    ReactionFireMsg
    {
        name = "reactionFireMsg", x = math.floor((screenW - boxW) / 2), y = 48, w = boxW, h = boxH,
        NonUniformScaledImage { name = "reactionfirebg", x = 0, y = 0, w = boxW, h = boxH,
                                image = "uitextures/markers/namebg" },
        Text { name = "reactionfiretext", x = 8, y = 4, w = boxW - 16, h = boxH - 8, label = "GC.ReactionFire",
               font = { "fonts/skarvelans.mvec", 16, white }, flags = centred },
    },
}
-- Nothing shows before the first shot.
SetWindowVisible("reactionFireMsg", false)
