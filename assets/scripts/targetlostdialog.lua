-- A pursuit that lost its target.
-- The geoscape opens it with DisplayDialog { "scripts/targetlostdialog.lua", targetlosttext = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("targetlostdialog",
    { t.targetlosttext },
    {
        { "BUTTON_GOTO", function() GoToLocation() end },
        { "BUTTON_HOME", function() ReturnHome() end },
        { "OK", function() MessageBoxClosed() end },
    })
