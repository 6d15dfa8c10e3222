-- The status combo of a roster row, in the rectangle the row publishes as statuscambox, statuscamboy,
-- statuscambow and statuscamboh. The row fills it with "unassigned" and the base's aircraft (or the days a
-- wounded soldier still needs) and hides "combocontrolbg" while the soldier has no aircraft.
local x = math.floor(statuscambox or 0)
local y = math.floor(statuscamboy or 0)
local w = math.max(8, math.floor(statuscambow or 80))
local h = math.max(8, math.floor(statuscamboh or 17))
local font = { "fonts/skarvelans.mvec", math.max(8, h - 5), { 0, 0, 0, 1 } }
local entries = 6

local ScrollBar = dofile("scripts/scrollbar.lua")

MakeDialog
{
    ComboBox
    {
        name = "statuscombo", x = x, y = y, w = w, h = h,
        -- The row hides the white field while the soldier has no aircraft: the grey one under it keeps the
        -- dark text readable then.
        NonUniformScaledImage { name = "combofieldbg", x = 0, y = 0, w = w, h = h, image = "uitextures/white",
                                tint = { 0.78, 0.8, 0.86, 1 } },
        NonUniformScaledImage { name = "combocontrolbg", x = 0, y = 0, w = w, h = h, image = "uitextures/white" },
        ScalingText { name = "textlabel", x = 2, y = 0, w = w - h - 2, h = h, label = "", font = font, flags = 20 },
        NonUniformScaledButton
        {
            name = "combobutton", x = w - h, y = 0, w = h, h = h,
            graphics = { "uitextures/combobutton", "uitextures/combobutton", "uitextures/combobutton" },
        },
        TiledImage
        {
            name = "statuspanel", x = 0, y = h, w = w, h = h * entries, image = "uitextures/combopanel", bordersize = 1,
            ListControl
            {
                name = "listcontrol", x = 1, y = 1, w = w - 2, h = h * entries - 2, font = font,
                ScrollBar(w - 14, h * entries - 2),
            },
        },
    },
}
