-- The marker of an alien craft on the Earth view, found by the view as "newUFO" and renamed after the
-- craft. The view turns "button" to the craft's heading and gives it the pictures of the craft's type.
local white = { 1, 1, 1, 1 }
local saucer = "uitextures/ufobuttons/UFO_Medium"

MakeDialog
{
    UFODisplay
    {
        name = "newUFO", x = 0, y = 0, w = 160, h = 24,
        NonUniformScaledImage { name = "namebg", x = 26, y = 5, w = 60, h = 14, image = "uitextures/markers/namebg" },
        Text { name = "name", x = 26, y = 5, w = 60, h = 14, font = { "fonts/skarvelans.mvec", 10, white } },
        NonUniformScaledButton
        {
            name = "button", x = 0, y = 0, w = 24, h = 24,
            graphics = { saucer, saucer .. "_over", saucer .. "_over" }, mask = saucer .. "_mask",
        },
    },
}
