-- The status of one of our aircraft, opened by clicking its marker.
-- The geoscape opens it with DisplayDialog { "scripts/interceptordialog.lua", nameText = ..., typeLabelText
-- = ..., typeText = ..., statusText = ..., healthText = ..., baseText = ..., speedText = ..., altitudeText =
-- ..., fuelText = ..., disableControls = ... }. Its choices go to IceptorDialogClosed: 2 picks a new course,
-- 3 sends the flight home, 5 only closes.
local t = gDialogTable
return dofile("scripts/interceptorstatus.lua")("interceptordialog", t,
    {
        { "ICEPTDIALOG.NEWCOURSE", 2 },
        { "BUTTON_HOME", 3 },
    })
