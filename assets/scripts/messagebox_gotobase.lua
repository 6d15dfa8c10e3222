-- A notice about a base; baseName, tabName and goToBaseText name the base screen it offers.
-- The geoscape opens it with DisplayDialog { "scripts/messagebox_gotobase.lua", message = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("messagebox_gotobase",
    { t.message },
    {
        { "OK", function() MessageBoxClosed() end },
    })
