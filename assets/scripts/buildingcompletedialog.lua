-- Finished buildings, a line each; messageCount is the number of lines.
-- The geoscape opens it with DisplayDialog { "scripts/buildingcompletedialog.lua", nameText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("buildingcompletedialog",
    { t.nameText },
    {
        { "OK", function() MessageBoxClosed() end },
    }, tonumber(t.messageCount) or 1)
