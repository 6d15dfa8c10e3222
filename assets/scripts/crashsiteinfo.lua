-- A crash site found; tilesetText is a string-table label.
-- The geoscape opens it with DisplayDialog { "scripts/crashsiteinfo.lua", nameText = ..., sizeText = ..., tilesetText = ..., airstrikeText = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("crashsiteinfo",
    { t.nameText, t.sizeText, t.tilesetText, t.airstrikeText },
    {
        { "BUTTON_AIRSTRIKE", function() AirstrikeUFO() end },
        { "ShowLocation", function() ShowLocation() end },
        { "OK", function() MessageBoxClosed() end },
    },
    nil, nil, { "", "Notice.Size", "Notice.Terrain", "Notice.Airstrike" })
