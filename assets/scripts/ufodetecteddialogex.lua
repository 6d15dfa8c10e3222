-- An identified UFO seen by radar; headingText is a string-table label, missionText a finished text (the
-- mission kind named by the game), raceText may be missing.
-- The geoscape opens it with DisplayDialog { "scripts/ufodetecteddialogex.lua", nameText = ..., sizeText = ..., altText = ..., headingText = ..., speedText = ..., escortText = ..., missionText = ..., raceText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("ufodetecteddialogex",
    { t.nameText, t.sizeText, t.altText, t.headingText, t.speedText, t.escortText, t.missionText, t.raceText },
    {
        { "Intercept", function() InterceptUFO() end },
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    },
    nil, nil, { "", "Notice.Size", "Notice.Altitude", "Notice.Heading", "Notice.Speed", "Notice.Escort", "Notice.Mission", "Notice.Race" })
