-- The notice of a save that could not be loaded: what was running (a campaign, or the main menu) goes
-- on as it was. The save and load windows open it with
--   DisplayDialog { "scripts/loadfailed.lua", messageText = ... }
local t = gDialogTable
dofile("scripts/noticedialog.lua")("loadfailed", { t.messageText }, { { "OK", function() end } })
