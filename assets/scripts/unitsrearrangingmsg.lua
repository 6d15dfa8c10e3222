-- The note over the battlefield while the squad is placed before the first turn, made under the combat
-- window when the deployment phase begins and destroyed when it ends ("UnitsRearrangingMsg"). It takes no
-- clicks: they pass to the battlefield beneath, where the soldiers are being placed.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 520, 40
local white = { 1, 1, 1, 1 }
local centred = 5

MakeDialog
{
    Window
    {
        name = "UnitsRearrangingMsg", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 12),
        w = boxW, h = boxH,
        NonUniformScaledImage { name = "unitsrearrangingbg", x = 0, y = 0, w = boxW, h = boxH,
                                image = "uitextures/markers/namebg" },
        Text { name = "unitsrearrangingtext", x = 8, y = 4, w = boxW - 16, h = boxH - 8,
               label = "GC.UnitsRearrangingMsg", font = { "fonts/skarvelans.mvec", 16, white }, flags = centred },
    },
}
