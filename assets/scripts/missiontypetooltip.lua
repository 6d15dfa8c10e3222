-- The battle's mission type explained: what the squad has to do on this kind of mission. Shown in the first
-- battle of each kind and again from the objectives button. The game sets explanatoryTooltipTitle and
-- explanatoryTooltipText as for explanatorytooltip.lua, whose box it shows.
dofile("scripts/explanatorytooltip.lua")
