-- The shared body of the two aircraft status dialogs: a line for the flight's name, its type or members,
-- its order, hull, home base, speed, height and fuel, then the order buttons (none while the aircraft's
-- controls are disabled) and a close button. Each button passes its choice to IceptorDialogClosed.
-- The text a field shows: a finished text (a leading "#") as it is, a key through the string table.
local function value(text)
    text = text or ""
    if string.sub(text, 1, 1) == "#" then
        return string.sub(text, 2)
    end
    return GetString(text)
end

return function(name, t, orders)
    local texts =
    {
        t.nameText,
        "#" .. GetString(t.typeLabelText or "ICEPTDIALOG.TYPE", value(t.typeText)),
        "#" .. GetString("ICEPTDIALOG.STATUS", value(t.statusText)),
        "#" .. GetString("ICEPTDIALOG.HEALTH", value(t.healthText)),
        "#" .. GetString("ICEPTDIALOG.BASE", value(t.baseText)),
        "#" .. GetString("ICEPTDIALOG.SPEED", value(t.speedText)),
        "#" .. GetString("ICEPTDIALOG.ALTITUDE", value(t.altitudeText)),
        "#" .. GetString("ICEPTDIALOG.FUEL", value(t.fuelText)),
    }
    local buttons = {}
    if not t.disableControls then
        for _, order in ipairs(orders) do
            local choice = order[2]
            buttons[#buttons + 1] = { order[1], function() IceptorDialogClosed(choice) end }
        end
    end
    buttons[#buttons + 1] = { "OK", function() IceptorDialogClosed(5) end }
    dofile("scripts/noticedialog.lua")(name, texts, buttons)
end
