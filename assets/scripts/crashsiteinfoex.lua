-- A crash site of an identified UFO; tilesetText is a string-table label, missionText a finished text.
-- The geoscape opens it with DisplayDialog { "scripts/crashsiteinfoex.lua", nameText = ..., sizeText = ..., tilesetText = ..., airstrikeText = ..., missionText = ..., raceText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("crashsiteinfoex",
    { t.nameText, t.sizeText, t.tilesetText, t.airstrikeText, t.missionText, t.raceText },
    {
        { "BUTTON_AIRSTRIKE", function() AirstrikeUFO() end },
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    },
    nil, nil, { "", "Notice.Size", "Notice.Terrain", "Notice.Airstrike", "Notice.Mission", "Notice.Race" })
