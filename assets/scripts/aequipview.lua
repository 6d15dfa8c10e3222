-- The aircraft tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. On the right the two mode toggles over the aircraft list
-- (each row a framed picture, the name and the fuel, ammunition and hull bars; the last row buys a craft),
-- in the middle the selected craft's picture with its name and status, on the left its statistics. The
-- screen ("aequipview") fills the list and every part for the selected craft and binds the functions the
-- buttons call.
local w = math.floor(hww or 1004)
local h = math.floor(hwh or 600)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(14 * screenH / 1080))
local rowH = size + 4
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local toggleGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
                         "uitextures/button_pressed" }
local nothing = "uitextures/transparent"

-- Read by the list rows: the height and the colour of their bars.
g_aeqpbarheight = math.max(3, math.floor(rowH / 3))
g_aeqpbarcolor = { color = { 0.3, 0.6, 1, 1 } }

local margin = math.floor(w * 0.01)
-- The management screen writes the tab's title and description over the top left of this area, and its
-- base thumbnails lie over the top right (managementbar.lua): the columns start under them.
local designScale = screenH / 1080
local headerBottom = math.floor(manBarTop or 0) + math.floor(90 * designScale) +
                     2 * math.max(10, math.floor(20 * designScale)) + 12 - math.floor(manBGTop or 0)
local leftTop = math.max(margin, headerBottom + 4)
local rightTop = math.max(margin, math.floor(manThumbsBottom or 0))
local listW = math.floor(w * 0.28)
local listX = w - listW - margin
local listY = rightTop + rowH + 8
local listH = h - listY - margin
local statW = math.floor(w * 0.24)
local midX = statW + 2 * margin
local midW = listX - midX - margin
local pictureW = midW
local pictureH = math.floor(midW / 2)
local pictureY = math.floor(h / 2 - pictureH / 2)

local function Label(name, x, y, width, text)
    return Text { name = name, x = x, y = y, w = width, h = rowH, label = text or "", font = labelFont }
end

-- A push button whose face is stretched over its whole rectangle, its caption centred on it.
local function Push(name, x, y, width, caption, command)
    return TiledButton
    {
        name = name, x = x, y = y, w = width, h = rowH + 4, graphics = buttonGraphics, bordersize = 4,
        label = caption, font = labelFont, flags = 5, command = command,
    }
end

-- A window made by a description takes its radio-group mark from BeginGroup() alone, never from a
-- "beginGroup" field: the first button of a group is made right after that mark.
local function FirstOfGroup(make)
    return function()
        SetBeginGroup()
        make()
    end
end

local function Toggle(name, x, width, caption, first, command)
    local button = TiledButton
    {
        name = name, x = x, y = rightTop, w = width, h = rowH + 4, type = kRadio, graphics = toggleGraphics,
        bordersize = 4, label = caption, font = labelFont, flags = 5, command = command,
    }
    return first and FirstOfGroup(button) or button
end

local function Stat(name, caption, y)
    return DottedLabel { name = name, x = 0, y = y, w = statW, h = rowH, left = caption, right = "", font = labelFont }
end

local function Bar(name, y)
    return ProgressBar
    {
        name = name, x = 0, y = y, w = statW, h = math.max(4, math.floor(rowH / 3)), barheight = math.max(4, math.floor(rowH / 3)),
        barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
        barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
    }
end

-- The statistics column: the three levels with their bars, then the craft's figures.
local stats = { name = "statpanel", x = margin, y = leftTop, w = statW, h = h - leftTop - margin }
local y = 0
local function Add(window, height) stats[#stats + 1] = window; y = y + (height or rowH) end
for _, level in ipairs({ { "fuellevel", "fuellevelp", "AEQ.Fuel" }, { "ammolevel", "ammolevelp", "AEQ.Ammo" },
                         { "health", "healthp", "AEQ.Health" } }) do
    Add(Stat(level[1], level[3], y))
    Add(Bar(level[2], y), math.max(4, math.floor(rowH / 3)) + 4)
end
y = y + rowH
for _, stat in ipairs({ { "statlength", "AEQ.Length" }, { "statwidth", "AEQ.Width" }, { "statweight", "AEQ.Weight" },
                        { "statpower", "AEQ.PowerPlant" }, { "statspeed", "AEQ.Speed" }, { "statchassis", "AEQ.Airframe" },
                        { "statmissions", "AEQ.Missions" }, { "statkills", "AEQ.Kills" }, { "statthrust", "AEQ.Ceiling" },
                        { "statturnrate", "AEQ.TurnRate" }, { "stathp", "AEQ.HullPoints" }, { "statrange", "AEQ.Range" } }) do
    Add(Stat(stat[1], stat[2], y))
end

local buttonW = math.floor(midW / 4) - 4
-- The troop strip under the picture (raised by a fifth of its height for a craft with troops): eight
-- cards between the two scroll buttons. The screen narrows and centres the strip to the cards it fills.
local troopGap = 4
local scrollW = rowH * 2
local troopLeft = scrollW + 2 * troopGap
local cardW = math.max(8, math.floor((midW - 2 * troopLeft - 7 * troopGap) / 8))
local cardH = math.floor(cardW * 1.0793651) + rowH + 2
local troopY = pictureY + pictureH - math.floor(pictureH / 5) + margin
local troops =
{
    name = "troopwindow", x = midX, y = troopY, w = midW, h = cardH + troopGap * 2,
    -- Only shown while there are more units than cards, when the strip holds all eight.
    Push("scrollleft", troopGap, math.floor((cardH - rowH) / 2), scrollW, "AEQ.ScrollLeft",
         function() ScrollTroops(true) end),
    Push("scrollright", troopLeft + 8 * (cardW + troopGap), math.floor((cardH - rowH) / 2), scrollW, "AEQ.ScrollRight",
         function() ScrollTroops(false) end),
}
for i = 1, 8 do
    troops[#troops + 1] = TroopSlot
    {
        name = "boardingslot" .. i, x = troopLeft + (i - 1) * (cardW + troopGap), y = troopGap, w = cardW, h = cardH,
    }
end
-- A light hardpoint's size; the other classes are sized from it.
local slotW = math.floor(pictureW / 7)
local slotH = math.floor(pictureH / 4)

MakeDialog
{
    AirplaneEquipView
    {
        name = "aequipview", x = 0, y = 0, w = w, h = h,

        Window(stats),

        -- The craft in the middle: its name (or the callsign being typed), its status and its picture.
        Label("vehiclename", midX, leftTop, midW - buttonW - 4),
        ClearingTextEdit
        {
            name = "callsignedit", x = midX, y = leftTop, w = midW - buttonW - 4, h = rowH,
            length = 24, clearonfocus = false, font = labelFont, underline = true,
        },
        Push("vehiclecallsign", midX + midW - buttonW, leftTop, buttonW, "AEQ.Callsign",
             function() OnChangeVehicleCallsign() end),
        ScalingText { name = "percentComplete", x = midX, y = leftTop + rowH + 6, w = midW, h = rowH, label = "", font = labelFont, flags = 1 },
        -- The craft's picture carries its hardpoints; the screen places them from the craft's table.
        NonUniformScaledImage
        {
            name = "bigimage", x = midX, y = pictureY, w = pictureW, h = pictureH, image = nothing,
            AirplaneWeaponSlot { name = "weaponSlot1", x = 0, y = 0, w = slotW, h = slotH },
            AirplaneWeaponSlot { name = "weaponSlot2", x = 0, y = 0, w = slotW, h = slotH },
            AirplaneWeaponSlot { name = "weaponSlot3", x = 0, y = 0, w = slotW, h = slotH },
            AirplaneWeaponSlot { name = "weaponSlot4", x = 0, y = 0, w = slotW, h = slotH },
        },
        Window(troops),
        Push("prevsoldierbutton", midX, h - rowH - 4 - margin, buttonW, "AEQ.Previous",
             function() OnPrevVehiclePressed() end),
        Push("nextsoldierbutton", midX + buttonW + 4, h - rowH - 4 - margin, buttonW, "AEQ.Next",
             function() OnNextVehiclePressed() end),
        Push("soldierdismissbutton", midX + 2 * (buttonW + 4), h - rowH - 4 - margin, buttonW, "AEQ.Decommission",
             function() OnDecommissionVehiclePressed() end),
        Push("relocatebutton", midX + 3 * (buttonW + 4), h - rowH - 4 - margin, buttonW, "AEQ.Relocate",
             function() DoModal("scripts/relocatedialog.lua") end),

        -- The modes and the aircraft list; a base without hangars says so instead.
        Toggle("interceptors", listX, math.floor(listW / 2) - 2, "AEQ.Interceptors", true,
               function() OnInterceptorsPressed() end),
        Toggle("dropships", listX + math.floor(listW / 2), math.floor(listW / 2), "AEQ.Dropships", false,
               function() OnDropshipsPressed() end),
        Window
        {
            name = "planespanel", x = listX, y = listY, w = listW, h = listH,
            ListControl
            {
                name = "airplanelist", x = 0, y = 0, w = listW, h = listH, font = labelFont, drawSelection = false,
                TiledImage
                {
                    name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
                    NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
                },
            },
        },
        Label("noVehicles", listX, listY, listW, "AEQ.NoHangar"),
    },
}
