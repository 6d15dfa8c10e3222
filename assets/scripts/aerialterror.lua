-- The marker of an alien craft on an aerial terror run, found by the view as "newAT" and renamed after
-- the craft.
local white = { 1, 1, 1, 1 }
local picture = "uitextures/markers/aerialterror"

MakeDialog
{
    ATDisplay
    {
        name = "newAT", x = 0, y = 0, w = 160, h = 16,
        NonUniformScaledImage { name = "namebg", x = 18, y = 1, w = 60, h = 14, image = "uitextures/markers/namebg" },
        Text { name = "name", x = 18, y = 1, w = 60, h = 14, font = { "fonts/skarvelans.mvec", 10, white } },
        NonUniformScaledButton { name = "button", x = 0, y = 0, w = 16, h = 16, graphics = { picture, picture, picture } },
    },
}
