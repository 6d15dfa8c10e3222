-- Runs once, when the first base of a new campaign has been founded, laid out and staffed. Mods extend
-- the start of a campaign here (unlocks, stores); the bundled game only marks that the base stands.
firstBaseBuilt = true
