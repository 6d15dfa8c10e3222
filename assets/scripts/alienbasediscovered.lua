-- An alien base found.
-- The geoscape opens it with DisplayDialog { "scripts/alienbasediscovered.lua", regionText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("alienbasediscovered",
    { t.regionText },
    {
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    })
