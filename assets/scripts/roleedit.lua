-- The role editor of the soldier equipment screen ("ChangeLoadout"): the organisation's roles, renamed,
-- given pictures and added here. See scripts/rolelist.lua.
dofile("scripts/rolelist.lua")("SEQ.ChangeLoadout")
