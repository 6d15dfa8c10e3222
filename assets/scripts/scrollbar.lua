-- A list's scroll bar along its right edge, with the knob that shows and moves the list's place; a
-- ListControl finds them by their names, "scrollbar" and "scrollbarBtn". A screen script takes it with
--   local ScrollBar = dofile("scripts/scrollbar.lua")
-- and gives a list ScrollBar(x, height) as a child, x being the list's width less the bar's 12 pixels.
return function(x, height)
    return TiledImage
    {
        name = "scrollbar", x = x, y = 0, w = 12, h = height, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    }
end
