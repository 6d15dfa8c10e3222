-- The role menu of the soldier equipment screen ("RoleClicked"): a left click on a role gives it to the
-- soldier shown. See scripts/rolelist.lua.
dofile("scripts/rolelist.lua")("SEQ.Role")
