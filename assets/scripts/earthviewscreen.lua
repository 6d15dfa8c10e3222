-- A screen with the Earth view alone, filling a 640 x 320 screen (the map's own proportions), for the tests
-- that draw the generated map.
MakeDialog
{
    name = "earthviewscreen",
    EarthView { name = "earthview", x = 0, y = 0, w = 640, h = 320 },
}
