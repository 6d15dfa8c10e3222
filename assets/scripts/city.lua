-- The marker of a city, found by the view as "city" and renamed after the city. "buttonT" replaces
-- "button" while the city is under terror; the name then moves to make room for it.
local white = { 1, 1, 1, 1 }
local dot = "uitextures/markers/city"
local terror = "uitextures/markers/cityterror"

MakeDialog
{
    CityDisplay
    {
        name = "city", x = 0, y = 0, w = 200, h = 16,
        Text { name = "name", x = 35, y = 1, w = 160, h = 14, font = { "fonts/skarvelans.mvec", 10, white } },
        NonUniformScaledButton { name = "button", x = 0, y = 0, w = 16, h = 16, graphics = { dot, dot, dot } },
        NonUniformScaledButton { name = "buttonT", x = 0, y = 0, w = 16, h = 16, graphics = { terror, terror, terror } },
    },
}
