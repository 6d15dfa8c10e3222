-- The marker of one of the organisation's aircraft in flight, found by the view as "newinterceptor" and
-- renamed after the aircraft. "stats" shows the flight's fuel once the map is zoomed in.
local white = { 1, 1, 1, 1 }
local up = "uitextures/interceptorbuttonup"

MakeDialog
{
    InterceptorDisplay
    {
        name = "newinterceptor", x = 0, y = 0, w = 230, h = 40,
        NonUniformScaledImage { name = "namebg", x = 26, y = 5, w = 60, h = 14, image = "uitextures/markers/namebg" },
        Text { name = "name", x = 26, y = 5, w = 60, h = 14, font = { "fonts/skarvelans.mvec", 10, white } },
        Text { name = "stats", x = 26, y = 20, w = 200, h = 20, font = { "fonts/skarvelans.mvec", 9, white } },
        NonUniformScaledButton
        {
            name = "button", x = 0, y = 0, w = 24, h = 24,
            graphics = { up, "uitextures/interceptorbuttondown", "uitextures/interceptorbuttonover" },
        },
    },
}
