-- A UFO seen by radar; headingText is a string-table label.
-- The geoscape opens it with DisplayDialog { "scripts/ufodetecteddialog.lua", nameText = ..., sizeText = ..., altText = ..., headingText = ..., speedText = ..., escortText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("ufodetecteddialog",
    { t.nameText, t.sizeText, t.altText, t.headingText, t.speedText, t.escortText },
    {
        { "Intercept", function() InterceptUFO() end },
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    },
    nil, nil, { "", "Notice.Size", "Notice.Altitude", "Notice.Heading", "Notice.Speed", "Notice.Escort" })
