-- The campaign's ending "eradicated", opened by the campaign as it ends.
dofile("scripts/endingscreen.lua")("eradicated", "endings/eradicated", "Ending.Eradicated.Title", "Ending.Eradicated.Text")
