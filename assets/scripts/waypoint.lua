-- A waypoint of an aircraft's route, found by the view as "newwaypoint" and numbered. "stats" names the
-- aircraft once the map is zoomed in.
local white = { 1, 1, 1, 1 }
local picture = "uitextures/markers/waypoint"

MakeDialog
{
    WaypointDisplay
    {
        name = "newwaypoint", x = 0, y = 0, w = 160, h = 16,
        Text { name = "stats", x = 18, y = 1, w = 140, h = 14, font = { "fonts/skarvelans.mvec", 9, white } },
        Button { name = "button", x = 0, y = 0, w = 16, h = 16, graphics = { picture, picture, picture } },
    },
}
