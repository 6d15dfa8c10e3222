-- An objective of the campaign met on the battlefield: an alien the research needs is among the enemy.
-- The game sets explanatoryTooltipTitle and explanatoryTooltipText as for explanatorytooltip.lua, whose box
-- it shows.
dofile("scripts/explanatorytooltip.lua")
