-- A titled notice with a list of lines about a base; lineCount (a number) sizes the list, baseName
-- and showGoToBaseBtn name the base it is about.
-- The geoscape opens it with DisplayDialog { "scripts/messageboxlist.lua", title = ..., message = ..., list = ... }.
local t = gDialogTable
dofile("scripts/noticedialog.lua")("messageboxlist",
    { t.title, t.message, t.list },
    {
        { "OK", function() MessageBoxClosed() end },
    }, t.lineCount and (t.lineCount + 1) or 3)
