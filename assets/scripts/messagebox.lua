-- A message: one finished text and a button that hands the geoscape back.
-- The geoscape opens it with DisplayDialog { "scripts/messagebox.lua", messageText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("messagebox",
    { t.messageText },
    {
        { "OK", function() MessageBoxClosed() end },
    })
