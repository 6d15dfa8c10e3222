-- Whether to begin a ground mission.
-- The geoscape opens it with DisplayDialog { "scripts/begingcconfirm.lua", messageText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("begingcconfirm",
    { t.messageText },
    {
        { "BUTTON_YES", function() OnBeginGCConfirm(true) end },
        { "BUTTON_NO", function() OnBeginGCConfirm(false) end },
    })
