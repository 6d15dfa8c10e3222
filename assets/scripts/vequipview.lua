-- The vehicle tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. Along the bottom a row of up to six vehicle slots between
-- two scroll arrows; above it, on the left, the selected vehicle's name, status and controls over its
-- picture, on the right its stats and its weapon. The screen ("vequipview") fills every part and sizes the row
-- through calclistbgwidth().
local w = math.floor(hww or 1004)
local h = math.floor(hwh or 600)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(14 * screenH / 1080))
local rowH = size + 4
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local black = { 0, 0, 0, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local nothing = "uitextures/transparent"

local margin = math.floor(w * 0.01)
local slotW = math.max(40, math.floor(w * 0.12))
local slotH = math.floor(slotW * 0.6)
local slotGap = 4
local arrowW = math.max(12, math.floor(slotW / 4))
local rowY = h - slotH - rowH - 2 * margin
local leftW = math.floor(w * 0.45)
local rightX = leftW + 2 * margin
local rightW = w - rightX - margin
-- The management screen writes the tab's title and description over the top left of this area, and its
-- base thumbnails lie over the top right (managementbar.lua): the columns start under them.
local designScale = screenH / 1080
local headerBottom = math.floor(manBarTop or 0) + math.floor(90 * designScale) +
                     2 * math.max(10, math.floor(20 * designScale)) + 12 - math.floor(manBGTop or 0)
local rightTop = math.max(margin, math.floor(manThumbsBottom or 0))

-- The width of the slot row's background for numVehicleSlots slots: both arrows and the slots between.
function calclistbgwidth()
    local slots = math.max(0, math.min(6, math.floor(numVehicleSlots or 0)))
    return 2 * arrowW + slots * (slotW + slotGap) + slotGap
end

local function Label(name, x, y, width, text)
    return ScalingText { name = name, x = x, y = y, w = width, h = rowH, label = text or "", font = labelFont }
end

-- A push button whose face is stretched over its whole rectangle, its caption centred on it.
local function Push(name, x, y, width, caption, command)
    return TiledButton
    {
        name = name, x = x, y = y, w = width, h = rowH + 4, graphics = buttonGraphics, bordersize = 4,
        label = caption, font = labelFont, flags = 5, command = command,
    }
end

local function Combo(name, x, y, width, lines)
    return ComboBox
    {
        name = name, x = x, y = y, w = width, h = rowH,
        NonUniformScaledButton
        {
            name = "combobutton", x = 0, y = 0, w = rowH, h = rowH,
            graphics = { "uitextures/combobutton", "uitextures/combobutton", "uitextures/combobutton" },
        },
        ScalingText { name = "textlabel", x = rowH + 2, y = 0, w = width - rowH - 2, h = rowH, label = "", font = labelFont, flags = 4 },
        TiledImage
        {
            name = name .. "panel", x = 0, y = rowH, w = width, h = rowH * lines, image = "uitextures/combopanel", bordersize = 1,
            ListControl
            {
                name = "listcontrol", x = 1, y = 1, w = width - 2, h = rowH * lines - 2, font = labelFont,
                TiledImage
                {
                    name = "scrollbar", x = width - 14, y = 0, w = 12, h = rowH * lines - 2,
                    image = "uitextures/scrollbar", bordersize = 1,
                    NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
                },
            },
        },
    }
end

local function Stat(name, caption, y)
    return DottedLabel { name = name, x = 0, y = y, w = rightW, h = rowH, left = caption, right = "#", font = labelFont }
end

local function Bar(name, y)
    return ProgressBar
    {
        name = name, x = 0, y = y, w = rightW, h = math.max(4, math.floor(rowH / 3)),
        barheight = math.max(4, math.floor(rowH / 3)), barimage = "uitextures/progress_fill",
        bgimage = "uitextures/progress_back", bgtilebordersize = 2, barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
    }
end

-- The slot row: each slot a frame with its background and vehicle picture, a press area over them, and
-- its name under it.
local row =
{
    name = "vehiclelistholder", x = margin, y = rowY, w = calclistbgwidth(), h = slotH + rowH + 2 * slotGap,
    image = "uitextures/frametop", bordersize = 4,
    TiledButton
    {
        name = "scrollleft", x = 0, y = slotGap, w = arrowW, h = slotH, graphics = buttonGraphics, bordersize = 4,
        label = "#<", font = labelFont, flags = 5, command = function() ScrollList(true) end,
    },
}
for i = 1, 6 do
    local x = arrowW + slotGap + (i - 1) * (slotW + slotGap)
    row[#row + 1] = TiledImage
    {
        name = "vehicleslot" .. i, x = x, y = slotGap, w = slotW, h = slotH, image = "uitextures/frametop", bordersize = 4,
        NonUniformScaledImage { name = "image", x = 0, y = 0, w = slotW, h = slotH, image = "vehicles/empty" },
        NonUniformScaledImage { name = "vehicle", x = 2, y = 2, w = slotW - 4, h = slotH - 4, image = nothing },
        NonUniformScaledButton
        {
            name = "vehicleslotbutton" .. i, x = 0, y = 0, w = slotW, h = slotH, graphics = { nothing, nothing, nothing },
            command = function() OnVehicleButtonPressed(i - 1) end,
        },
    }
    row[#row + 1] = ScalingText
    {
        name = "vehicleslotname" .. i, x = x, y = slotGap + slotH, w = slotW, h = rowH, label = "", flags = 5,
        font = { font, size, black },
    }
end
row[#row + 1] = TiledButton
{
    name = "scrollright", x = calclistbgwidth() - arrowW, y = slotGap, w = arrowW, h = slotH, graphics = buttonGraphics,
    bordersize = 4, label = "#>", font = labelFont, flags = 5, command = function() ScrollList(false) end,
}

-- The stats: seven texts, then seven with a bar under each.
local stats = { name = "statpanel", x = rightX, y = rightTop, w = rightW, h = rowY - rightTop - margin }
local statY = 0
for _, s in ipairs({ { "statlength", "VEQ.Length" }, { "statwidth", "VEQ.Width" }, { "statweight", "VEQ.Weight" },
                     { "statpower", "VEQ.Power" }, { "statspeed", "VEQ.Speed" }, { "statmissions", "VEQ.Missions" },
                     { "statkills", "VEQ.Kills" } }) do
    stats[#stats + 1] = Stat(s[1], s[2], statY)
    statY = statY + rowH
end
for _, s in ipairs({ { "stataps", "VEQ.Aps" }, { "stathps", "VEQ.Hps" }, { "statfarmour", "VEQ.FrontArmour" },
                     { "statsarmour", "VEQ.SideArmour" }, { "statrarmour", "VEQ.RearArmour" },
                     { "stataccuracy", "VEQ.Accuracy" }, { "statreflexes", "VEQ.Reflexes" } }) do
    stats[#stats + 1] = Stat(s[1], s[2], statY)
    stats[#stats + 1] = Bar(s[1] .. "p", statY + rowH)
    statY = statY + rowH + math.max(4, math.floor(rowH / 3)) + 2
end

-- The controls stand at the top of the left column and the picture under them, right above the slot
-- row: the purchase panel that opens over a slot covers only the picture.
local detailY = math.max(margin, headerBottom + 4)
local bigY = detailY + 5 * rowH + 32
local bigH = rowY - bigY - margin
local halfW = math.floor(leftW / 2) - 2
local weaponY = rightTop + statY + margin

MakeDialog
{
    VehicleEquipView
    {
        name = "vequipview", x = 0, y = 0, w = w, h = h,

        -- The selected vehicle.
        NonUniformScaledImage { name = "bigimage", x = margin, y = bigY, w = leftW, h = bigH, image = nothing },
        Label("vehiclename", margin, detailY, leftW),
        ClearingTextEdit
        {
            name = "callsignedit", x = margin, y = detailY, w = leftW, h = rowH,
            length = 24, clearonfocus = false, font = labelFont, underline = true,
        },
        Push("vehiclecallsign", margin, detailY + rowH + 2, halfW, "VEQ.ChangeCallsign",
             function() OnChangeVehicleCallsign() end),
        Label("percentComplete", margin + halfW + 4, detailY + rowH + 2, halfW),
        Label("noVehicles", margin, detailY, leftW, "VEQ.NoVehicles"),
        Push("prevsoldierbutton", margin, detailY + 2 * rowH + 8, halfW, "VEQ.Previous",
             function() OnPrevVehiclePressed() end),
        Push("nextsoldierbutton", margin + halfW + 4, detailY + 2 * rowH + 8, halfW, "VEQ.Next",
             function() OnNextVehiclePressed() end),
        Push("soldierdismissbutton", margin, detailY + 3 * rowH + 14, halfW, "VEQ.Decommission",
             function() OnDecommissionVehiclePressed() end),
        Push("relocatebutton", margin + halfW + 4, detailY + 3 * rowH + 14, halfW, "VEQ.Relocate",
             function() DoModal("scripts/relocatedialog.lua") end),
        Label("assigntext", margin, detailY + 4 * rowH + 22, halfW, "VEQ.Aircraft"),

        -- Stats and weapon.
        Window(stats),
        Window
        {
            name = "weaponpanel", x = rightX, y = weaponY, w = rightW, h = rowY - weaponY - margin,
            Label("weapontext", 0, 0, math.floor(rightW / 2), "VEQ.Weapon"),
            NonUniformScaledImage { name = "weaponImage", x = 0, y = rowH * 2 + 4, w = math.floor(rightW / 2), h = math.max(rowH, rowY - weaponY - margin - rowH * 2 - 8), image = nothing },
        },
        Combo("weaponselector", rightX + math.floor(rightW / 2), weaponY, rightW - math.floor(rightW / 2), 4),
        Combo("assigncombo", margin + halfW + 4, detailY + 4 * rowH + 22, halfW, 5),

        TiledImage(row),
    },
}
