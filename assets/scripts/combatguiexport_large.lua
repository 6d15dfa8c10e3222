-- The battle screen for screens at least 1680 pixels wide: combatguiexport.lua (which tells what the screen
-- holds and which globals are set before it runs) with the heads-up display sized for the larger screen.
combatHudHeight = 220
dofile("scripts/combatguiexport.lua")
combatHudHeight = nil
