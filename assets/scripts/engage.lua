-- A player's aircraft has met a UFO: the two flights side by side and the player's answer.
-- The geoscape opens it with DisplayDialog { "scripts/engage.lua", interceptTitle = ..., ... }; every
-- button passes its choice to EngageDialogClosed: 0 engage, 1 shadow, 2 break off, 3 shadow and engage
-- over land, 4 auto-resolve.
local t = gDialogTable
local function slot(name, ...)
    if (name or "") == "" then
        return nil
    end
    local parts = { ... }
    local line = name
    for _, part in ipairs(parts) do
        if (part or "") ~= "" then
            line = line .. "   " .. part
        end
    end
    return "#" .. line
end
local texts = { t.interceptTitle, t.interceptText }
for index = 1, 3 do
    texts[#texts + 1] = slot(t["icp" .. index .. "N"], t["icp" .. index .. "H"], t["icp" .. index .. "A"],
        t["icp" .. index .. "C"])
end
for index = 1, 3 do
    texts[#texts + 1] = slot(t["ufo" .. index .. "N"], t["ufo" .. index .. "T"])
end
if t.canAutoresolve then
    texts[#texts + 1] = t.autoresolveText
end
local buttons = {}
if t.canEngage then
    buttons[#buttons + 1] = { "ENGAGE.ENGAGE", function() EngageDialogClosed(0) end }
end
buttons[#buttons + 1] = { "ENGAGE.SHADOW", function() EngageDialogClosed(1) end }
if t.overSea and not t.airSuperiority then
    buttons[#buttons + 1] = { "ENGAGE.SHADOWREGION", function() EngageDialogClosed(3) end }
end
if t.canAutoresolve then
    buttons[#buttons + 1] = { "ENGAGE.AUTORESOLVEBUTTON", function() EngageDialogClosed(4) end }
end
buttons[#buttons + 1] = { "ENGAGE.BREAKOFF", function() EngageDialogClosed(2) end }
dofile("scripts/noticedialog.lua")("engage", texts, buttons, nil, 8 + #buttons * 120)
