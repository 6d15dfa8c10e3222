-- The status of one of our aircraft that is shadowing its target, opened by clicking its marker.
-- Opened as "scripts/interceptordialog.lua" is, with the same table. Its choices go to IceptorDialogClosed:
-- 1 engages the target, 3 sends the flight home, 5 only closes.
local t = gDialogTable
return dofile("scripts/interceptorstatus.lua")("interceptordialogt", t,
    {
        { "ICEPTDIALOG.ENGAGE", 1 },
        { "BUTTON_HOME", 3 },
    })
