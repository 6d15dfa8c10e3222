-- The notice of manufacture projects unlocked since the last one, with a way to the workshop page of the
-- first base. Closing it hands the geoscape back.
dofile("scripts/unlockedprojects.lua")("unlockedmanufactures", UnlockedManufacturesDialog, "manufacturesList",
    "UnlockedManufactures.Title", "UnlockedManufactures.Open", function() OpenManufactures() end)
