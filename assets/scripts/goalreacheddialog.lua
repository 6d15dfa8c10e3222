-- An aircraft at the end of its route.
-- The geoscape opens it with DisplayDialog { "scripts/goalreacheddialog.lua", nameText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("goalreacheddialog",
    { t.nameText },
    {
        { "ShowLocation", function() ShowLocation() end },
        { "BUTTON_HOME", function() ReturnHome() end },
        { "OK", function() MessageBoxClosed() end },
    })
