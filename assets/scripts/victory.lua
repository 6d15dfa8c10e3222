-- The campaign's ending "victory", opened by the campaign as it ends.
dofile("scripts/endingscreen.lua")("victory", "endings/victory", "Ending.Victory.Title", "Ending.Victory.Text")
