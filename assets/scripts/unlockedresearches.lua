-- The notice of research projects unlocked since the last one, with a way to the research page of the
-- first base. Closing it shows the manufacture projects unlocked meanwhile, or hands the geoscape back.
dofile("scripts/unlockedprojects.lua")("unlockedresearches", UnlockedResearchesDialog, "researchesList",
    "UnlockedResearches.Title", "UnlockedResearches.Open", function() OpenResearch() end)
