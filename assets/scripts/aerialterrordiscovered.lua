-- A UFO terrorising a city from the air.
-- The geoscape opens it with DisplayDialog { "scripts/aerialterrordiscovered.lua", messageText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("aerialterrordiscovered",
    { t.messageText },
    {
        { "Intercept", function() InterceptUFO() end },
        { "OK", function() MessageBoxClosed() end },
    })
