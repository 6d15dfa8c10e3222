-- The end of a terror attack.
-- The geoscape opens it with DisplayDialog { "scripts/terrorend.lua", nameText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("terrorend",
    { t.nameText },
    {
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    })
