-- The marker of a crash site, found by the view as "newCS" and renamed after the crashed craft.
local white = { 1, 1, 1, 1 }
local picture = "uitextures/markers/crashsite"

MakeDialog
{
    CSDisplay
    {
        name = "newCS", x = 0, y = 0, w = 160, h = 32,
        NonUniformScaledImage { name = "namebg", x = 18, y = 1, w = 60, h = 14, image = "uitextures/markers/namebg" },
        Text { name = "name", x = 18, y = 1, w = 60, h = 14, font = { "fonts/skarvelans.mvec", 10, white } },
        Text { name = "stats", x = 18, y = 16, w = 140, h = 14, font = { "fonts/skarvelans.mvec", 9, white } },
        NonUniformScaledButton { name = "button", x = 0, y = 0, w = 16, h = 16, graphics = { picture, picture, picture } },
    },
}
