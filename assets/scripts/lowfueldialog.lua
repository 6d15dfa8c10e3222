-- An aircraft low on fuel, on its way home.
-- The geoscape opens it with DisplayDialog { "scripts/lowfueldialog.lua", nameText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("lowfueldialog",
    { t.nameText },
    {
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    })
