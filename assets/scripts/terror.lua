-- A terror attack on a city.
-- The geoscape opens it with DisplayDialog { "scripts/terror.lua", nameText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("terror",
    { t.nameText },
    {
        { "Intercept", function() InterceptTerror() end },
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    })
