-- One aircraft's upkeep row of the base view, built beside the view's "total" row. The view sets the
-- globals before it runs this file: aircraftmaintenancex, aircraftmaintenancey (the place),
-- aircraftmaintenancew and aircraftmaintenanceh (the size); it then writes the craft's name and upkeep.
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(16 * screenH / 1080))
MakeDialog
{
    DottedLabel
    {
        name = "aircraftmaintenance", x = aircraftmaintenancex, y = aircraftmaintenancey,
        w = aircraftmaintenancew, h = aircraftmaintenanceh, left = "#", right = "#",
        font = { "fonts/skarvelans.mvec", size, { 0.8, 0.8, 0.8, 1 } },
    },
}
