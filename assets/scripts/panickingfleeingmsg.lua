-- The message over the battle that tells of a soldier who panics, flees, goes berserk, bleeds or is
-- struck by dread. The player's side opens it with DoModal, writes the text into "name", shows and hides
-- "panickingFleeingMsg" for each soldier and pops the layer "panickingFleeingMsgParent" at the end. The
-- window covers the screen, so that a click anywhere cuts the message short; it moves the picture "namebg",
-- with the text inside it, just above the HUD.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 420, 40
local white = { 1, 1, 1, 1 }
local centred = 5

MakeDialog
{
    name = "panickingFleeingMsgParent",
    PanickingFleeingMsg
    {
        name = "panickingFleeingMsg", x = 0, y = 0, w = screenW, h = screenH,
        NonUniformScaledImage
        {
            name = "namebg", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 5), w = boxW, h = boxH,
            image = "uitextures/markers/namebg",
            ScalingText { name = "name", x = 8, y = 4, w = boxW - 16, h = boxH - 8, label = "#",
                          font = { "fonts/skarvelans.mvec", 16, white }, flags = centred },
        },
    },
}
