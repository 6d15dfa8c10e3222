-- The marker of one of the organisation's bases on the Earth view. The view runs this file into itself
-- and finds the marker by its name "humanBase", which it then renames after the base; the centre of
-- "button" is placed on the base's map point.
local white = { 1, 1, 1, 1 }

MakeDialog
{
    BaseDisplay
    {
        name = "humanBase", x = 0, y = 0, w = 160, h = 20,
        NonUniformScaledImage { name = "namebg", x = 18, y = 2, w = 60, h = 14, image = "uitextures/markers/namebg" },
        Text { name = "name", x = 18, y = 2, w = 60, h = 14, font = { "fonts/skarvelans.mvec", 10, white } },
        NonUniformScaledButton
        {
            name = "button", x = 0, y = 2, w = 16, h = 16,
            graphics = { "uitextures/markers/base", "uitextures/markers/base", "uitextures/markers/base" },
        },
    },
}
