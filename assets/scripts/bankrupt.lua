-- The campaign's ending "bankrupt", opened by the campaign as it ends.
dofile("scripts/endingscreen.lua")("bankrupt", "endings/bankrupt", "Ending.Bankrupt.Title", "Ending.Bankrupt.Text")
