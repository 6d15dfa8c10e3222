-- The short message over the battle about reserved action points: a reserve the unit cannot afford, a
-- weapon without bursts, or a shot that would use the points held back. The combat window opens it with
-- DisplayDialog { "scripts/apreservedmsg.lua", msgText = ... }; the window closes its layer
-- "apReservedMsgWnd" after three seconds, on a click, on Enter or on space.
local t = gDialogTable or {}
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 460, 40
local white = { 1, 1, 1, 1 }
local centred = 5

MakeDialog
{
    name = "apReservedMsgWnd",
    APReservedMsg
    {
        name = "apReservedMsg", x = 0, y = 0, w = screenW, h = screenH, msgText = t.msgText,
        NonUniformScaledImage
        {
            name = "namebg", x = math.floor((screenW - boxW) / 2), y = screenH - 220, w = boxW, h = boxH,
            image = "uitextures/markers/namebg",
            Text { name = "name", x = 8, y = 4, w = boxW - 16, h = boxH - 8, label = "#",
                   font = { "fonts/skarvelans.mvec", 16, white }, flags = centred },
        },
    },
}
