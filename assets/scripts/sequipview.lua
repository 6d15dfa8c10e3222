-- The equipment tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. On the left the soldier list and the soldier's panel, in
-- the middle his figure with both hands, belt and backpack, on the right the stores by category. The
-- screen ("sequipview") fills the lists, shows or hides every part for the selected soldier and binds
-- the functions the buttons call.
local w = math.floor(hww or 1004)
local h = math.floor(hwh or 600)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(14 * screenH / 1080))
local rowH = size + 4
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local nothing = "uitextures/transparent"

InjuredColor = InjuredColor or { color = { 1, 0.6, 0.2, 1 } }

local margin = math.floor(w * 0.01)
local listW = math.floor(w * 0.24)
local stockW = math.floor(w * 0.24)
local stockX = w - stockW - margin
-- The stores column starts under the management bar's base thumbnails, which lie over the top right.
local stockTop = math.max(margin, math.floor(manThumbsBottom or 0))
local stockH = h - stockTop - margin
local midX = listW + 2 * margin
local midW = stockX - midX - margin
-- Every inventory cell is square; the backpack's six columns fill a little over half the middle.
local cell = math.max(8, math.min(math.floor(midW * 0.55 / 6), math.floor(h * 0.5 / 7)))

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

local function Cells(rows, columns, first)
    local cells = {}
    for row = 1, rows do
        for column = 1, columns do
            if column >= (first[row] or 1) then
                cells[#cells + 1] = InventorySlot
                {
                    name = string.format("slot%d_%d", row, column), x = (column - 1) * cell, y = (row - 1) * cell,
                    w = cell, h = cell,
                }
            end
        end
    end
    return cells
end

local function Grid(name, location, x, y, rows, columns, first)
    local grid = { name = name, x = x, y = y, w = columns * cell, h = rows * cell, location = location }
    for _, slot in ipairs(Cells(rows, columns, first)) do grid[#grid + 1] = slot end
    return InventoryContainer(grid)
end

local ScrollBar = dofile("scripts/scrollbar.lua")

local function Frame(name, x, y, width, height)
    return TiledImage { name = name, x = x, y = y, w = width, h = height, image = "uitextures/frametop", bordersize = 4 }
end

-- The management screen's bar with its tab buttons reaches down into the top of this area: the middle
-- column (armour, name, figure) starts under it and gives the figure what it loses at the top.
local designScale = screenH / 1080
local barBottom = math.floor(manBarTop or 0) + math.floor(90 * designScale) - math.floor(manBGTop or 0)
local midTop = math.max(margin, barBottom + 4)

-- The figure and the hands.
local figureW = math.floor(midW * 0.36)
local figureH = math.floor(h * 0.46) - (midTop - margin)
local handW = math.floor(midW * 0.28)
local handH = math.floor(figureH * 0.45)
local handY = midTop + rowH * 2
local beltY = handY + figureH + margin
local backpackY = beltY + 2 * cell + margin
local gridX = midX + math.floor((midW - 6 * cell) / 2)
local roleSize = rowH * 3
-- The management screen writes the tab's title and description over the top of this area (see
-- managementbar.lua, which sizes them for a 1080 pixel high screen): the left column starts under them.
local headerBottom = math.floor(manBarTop or 0) + math.floor(90 * designScale) +
                     2 * math.max(10, math.floor(20 * designScale)) + 12 - math.floor(manBGTop or 0)
local columnTop = math.max(margin, headerBottom + 4)

-- The soldier's panel under his name: the injury bar, the statistics (a bar under each of the six stats
-- draws what he gained since his recruitment in its second colour; missions and kills are coloured by
-- their number) and the nine medal places.
local statH = rowH + 1
local statBarH = 3
local medalH = rowH * 2
local medalW = math.floor(medalH * 0.6)
local panelSpan = rowH * 10 + statH * 12 + 4 + medalH
local bottomButtonsY = h - rowH * 2 - margin

-- The lists above the panel take a little over a quarter of the column, less on short screens, so that
-- the medals stay clear of the buttons at the bottom.
local listH = math.max(rowH * 4, math.min(math.floor((h - columnTop) * 0.27),
                                          bottomButtonsY - 4 - panelSpan - rowH * 2 - margin - columnTop))
-- The troop carriers over the soldier list; a press on one lists its soldiers.
local assignH = math.floor(listH * 0.4)
local soldiersY = columnTop + assignH + 4
local soldiersH = listH - assignH - 4
local panelY = columnTop + listH + margin + rowH * 2
local statsY = panelY + rowH * 10

local function StatLine(name, caption, row, withBar)
    local line =
    {
        name = name, x = 0, y = row * statH, w = listW, h = rowH, left = caption, right = "", font = labelFont,
    }
    if withBar then
        line[1] = ProgressBar
        {
            name = "progress", x = 0, y = rowH - statBarH, w = listW, h = statBarH, barheight = statBarH, min = 0, max = 120,
            barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 1,
            barcolor = { 0.3, 0.6, 1, 1 }, barcolor2 = { 0.3, 1, 0.4, 1 },
        }
    end
    return DottedLabel(line)
end

local function StatsTable()
    local stats =
    {
        name = "dottedLabelsCtr", x = margin, y = statsY, w = listW, h = statH * 12, justifyDots = true,
        leftPadding = 2, rightPadding = 2,
    }
    for row, stat in ipairs({
        { "statage", "SEQ.Age" }, { "statnation", "SEQ.Nation" }, { "statregiment", "SEQ.Regiment" },
        { "statprevexp", "SEQ.PrevExp" }, { "statap", "SEQ.STATAP", true }, { "statres", "SEQ.STATRESILENCE", true },
        { "statstr", "SEQ.STATSTRENGTH", true }, { "statacc", "SEQ.STATACCURACY", true },
        { "statref", "SEQ.STATREFLEXES", true }, { "statbrav", "SEQ.STATBRAVERY", true },
        { "statmissionsx", "SEQ.Missions" }, { "statkillsx", "SEQ.Kills" } }) do
        stats[#stats + 1] = StatLine(stat[1], stat[2], row - 1, stat[3])
    end
    return DottedLabelsContainer(stats)
end

local function MedalPlaces()
    local medals = { name = "medals", x = margin, y = statsY + statH * 12 + 4, w = listW, h = medalH }
    for place = 1, 9 do
        medals[#medals + 1] = NonUniformScaledImage
        {
            name = string.format("medal%d", place), x = (place - 1) * (medalW + 4), y = 0, w = medalW, h = medalH,
            image = nothing,
        }
    end
    return Window(medals)
end

MakeDialog
{
    SoldierEquipView
    {
        name = "sequipview", x = 0, y = 0, w = w, h = h,

        -- The soldier list, the navigation and the soldier's panel.
        ListControl
        {
            name = "soldierlist", x = margin, y = soldiersY, w = listW, h = soldiersH, textsize = size,
            font = labelFont, column1x = 0, column1w = math.floor(listW * 0.15), column2x = math.floor(listW * 0.15),
            column2w = listW - math.floor(listW * 0.15) - 14,
            ScrollBar(listW - 12, soldiersH),
        },
        -- The troop carriers write their names and seats in black (white when chosen): they stand on a light
        -- panel of their own.
        NonUniformScaledImage
        {
            name = "assignmentback", x = margin, y = columnTop, w = listW, h = assignH, image = "uitextures/white",
            tint = { 0.78, 0.8, 0.84, 1 },
        },
        ListControl
        {
            name = "assignmentlist", x = margin, y = columnTop, w = listW, h = assignH, font = labelFont,
            ScrollBar(listW - 12, assignH),
        },
        Push("prevsoldierbutton", margin, columnTop + listH + margin, math.floor(listW / 2) - 2, "SEQ.Previous",
             function() OnPrevSoldierPressed() end),
        Push("nextsoldierbutton", margin + math.floor(listW / 2), columnTop + listH + margin, math.floor(listW / 2) - 2,
             "SEQ.Next", function() OnNextSoldierPressed() end),
        NonUniformScaledImage { name = "soldierimage", x = margin, y = panelY, w = rowH * 3, h = rowH * 3, image = nothing },
        NonUniformScaledImage { name = "soldierrankimage", x = margin + rowH * 3 + 4, y = panelY, w = rowH, h = rowH, image = nothing },
        Label("soldiername", margin + rowH * 4 + 8, panelY, listW - rowH * 4 - 8),
        ClearingTextEdit
        {
            name = "callsignedit", x = margin + rowH * 4 + 8, y = panelY, w = listW - rowH * 4 - 8, h = rowH,
            length = 24, clearonfocus = false, font = labelFont, underline = true,
        },
        Label("soldiercallsign", margin + rowH * 4 + 8, panelY + rowH, listW - rowH * 4 - 8, "SEQ.Callsign"),
        Push("callsignbutton", margin + rowH * 4 + 8, panelY + rowH * 2, listW - rowH * 4 - 8, "SEQ.ChangeCallsign",
             function() OnChangeCallsign() end),
        Label("assignment", margin, panelY + rowH * 4, listW, "SEQ.Assignment"),
        Label("assigntext", margin, panelY + rowH * 5, math.floor(listW / 3), "SEQ.Aircraft"),
        ComboBox
        {
            name = "assigncombo", x = margin + math.floor(listW / 3), y = panelY + rowH * 5, w = listW - math.floor(listW / 3),
            h = rowH,
            NonUniformScaledButton
            {
                name = "combobutton", x = 0, y = 0, w = rowH, h = rowH,
                graphics = { "uitextures/combobutton", "uitextures/combobutton", "uitextures/combobutton" },
            },
            ScalingText
            {
                name = "textlabel", x = rowH + 2, y = 0, w = listW - math.floor(listW / 3) - rowH - 2, h = rowH, label = "",
                font = labelFont, flags = 4,
            },
            TiledImage
            {
                name = "assignpanel", x = 0, y = rowH, w = listW - math.floor(listW / 3), h = rowH * 5,
                image = "uitextures/combopanel", bordersize = 1,
                ListControl
                {
                    name = "listcontrol", x = 1, y = 1, w = listW - math.floor(listW / 3) - 2, h = rowH * 5 - 2,
                    font = labelFont, ScrollBar(listW - math.floor(listW / 3) - 14, rowH * 5 - 2),
                },
            },
        },
        Label("soldierinfo", margin, panelY + rowH * 6, listW),
        Label("percentComplete", margin, panelY + rowH * 7, listW),
        Label("injurylab", margin, panelY + rowH * 8, listW),
        ProgressBar
        {
            name = "injuryprog", x = margin, y = panelY + rowH * 9, w = listW, h = statBarH + 1, barheight = statBarH + 1,
            barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 1,
            barcolor = { 1, 0.3, 0.2, 1 },
        },
        StatsTable(),
        MedalPlaces(),
        Label("noVehicles", margin, panelY, listW, "SEQ.NoSoldier"),
        Push("soldierdismissbutton", margin, h - rowH * 2 - margin, math.floor(listW / 2) - 2, "SEQ.Dismiss",
             function() OnDissmissSoldierPressed() end),
        Push("relocatebutton", margin + math.floor(listW / 2), h - rowH * 2 - margin, math.floor(listW / 2) - 2,
             "SEQ.Relocate", function() DoModal("scripts/relocatedialog.lua") end),

        -- The figure, the hands and the role.
        Label("armourcombolabel", midX, midTop, math.floor(midW / 2), "SEQ.Armour"),
        ComboBox
        {
            name = "armourcombo", x = midX + math.floor(midW / 2), y = midTop, w = math.floor(midW / 2), h = rowH,
            NonUniformScaledButton
            {
                name = "combobutton", x = 0, y = 0, w = rowH, h = rowH,
                graphics = { "uitextures/combobutton", "uitextures/combobutton", "uitextures/combobutton" },
            },
            ScalingText { name = "textlabel", x = rowH + 2, y = 0, w = math.floor(midW / 2) - rowH - 2, h = rowH, label = "", font = labelFont, flags = 4 },
            TiledImage
            {
                name = "armourpanel", x = 0, y = rowH, w = math.floor(midW / 2), h = rowH * 5, image = "uitextures/combopanel", bordersize = 1,
                ListControl
                {
                    name = "listcontrol", x = 1, y = 1, w = math.floor(midW / 2) - 2, h = rowH * 5 - 2, font = labelFont,
                    ScrollBar(math.floor(midW / 2) - 14, rowH * 5 - 2),
                },
            },
        },
        Frame("primweaponframe", midX, handY, handW, handH),
        WeaponSlot { name = "primary", x = midX, y = handY, w = handW, h = handH },
        Frame("secondaryweaponframe", midX + midW - handW, handY, handW, handH),
        WeaponSlot { name = "secondary", x = midX + midW - handW, y = handY, w = handW, h = handH },
        NonUniformScaledImage { name = "soldiershadow", x = midX + math.floor((midW - figureW) / 2), y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "armourbackpiece", x = midX + math.floor((midW - figureW) / 2), y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "soldierarmour", x = midX + math.floor((midW - figureW) / 2), y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "soldierface", x = midX + math.floor((midW - figureW) / 2), y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "soldierhands", x = midX + math.floor((midW - figureW) / 2), y = handY, w = figureW, h = figureH, image = nothing },
        -- The role's picture (the screen sets it) opens the role menu; the loadout's buttons lie in its box.
        NonUniformScaledButton
        {
            name = "soldierrolebutton", x = midX, y = handY + handH + margin, w = roleSize, h = roleSize,
            graphics = { nothing, nothing, nothing }, command = function() RoleClicked() end,
        },
        Label("soldierrolename", midX, handY + handH + margin + roleSize + 2, handW),
        TiledImage
        {
            name = "soldierrolebox", x = midX + midW - handW, y = handY + handH + margin, w = handW, h = rowH * 2 + 8,
            image = "uitextures/frametop", bordersize = 4,
            Push("equiploadoutbutton", 0, rowH + 2, math.floor(handW / 3) - 2, "SEQ.EquipLoadout", function() EquipLoadout() end),
            Push("editloadoutbutton", math.floor(handW / 3), rowH + 2, math.floor(handW / 3) - 2, "SEQ.EditLoadout",
                 function() EditLoadout() end),
            Push("changeloadoutbutton", math.floor(handW * 2 / 3), rowH + 2, math.floor(handW / 3) - 2, "SEQ.ChangeLoadout",
                 function() ChangeLoadout() end),
        },
        Text
        {
            name = "soldiernamex", x = midX, y = midTop + rowH, w = midW, h = rowH, label = "", font = labelFont,
            flags = 1,
        },
        Label("roleboxlabel", midX + midW - handW, handY + handH + margin, handW, "SEQ.Loadout"),

        -- The belt (its second row starts at the third column) and the backpack.
        Grid("belt", 2, gridX, beltY, 2, 6, { 1, 3 }),
        Grid("backpack", 1, gridX, backpackY, 5, 6, {}),
        Label("hideme1", gridX - 2 * cell, beltY, 2 * cell - 4, "SEQ.Belt"),
        Label("hideme2", gridX - 2 * cell, backpackY, 2 * cell - 4, "SEQ.Backpack"),
        Label("carriedweightText", midX, h - rowH * 2 - margin, math.floor(midW / 2)),
        ProgressBar
        {
            name = "carriedweight", x = midX, y = h - rowH - margin, w = math.floor(midW / 2) - 4, h = math.floor(rowH / 2),
            barheight = math.floor(rowH / 2), barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back",
            bgtilebordersize = 2, barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
        },
        Label("apafterpenText", midX + math.floor(midW / 2), h - rowH * 2 - margin, math.floor(midW / 2)),
        ProgressBar
        {
            name = "apafterpen", x = midX + math.floor(midW / 2), y = h - rowH - margin, w = math.floor(midW / 2), h = math.floor(rowH / 2),
            barheight = math.floor(rowH / 2), barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back",
            bgtilebordersize = 2, barcolor = { 0.3, 1, 0.4, 1 }, font = labelFont,
        },
        Label("itemmovecost", midX, h - rowH * 3 - margin, midW),

        -- The stores by category.
        Frame("weaponselect", stockX - 4, stockTop, stockW + 8, stockH),
        Push("weaponsbutton", stockX, stockTop, math.floor(stockW / 2) - 2, "SEQ.Weapons", function() OnWeaponsPressed() end),
        Push("equipmentbutton", stockX + math.floor(stockW / 2), stockTop, math.floor(stockW / 2) - 2, "SEQ.Equipment",
             function() OnEquipmentPressed() end),
        Window
        {
            name = "weaponwindow", x = stockX, y = stockTop + rowH + 8, w = stockW, h = stockH - rowH - 8,
            Window
            {
                name = "weaponfilter", x = 0, y = 0, w = stockW, h = rowH + 4,
                Push("ballistics", 0, 0, math.floor(stockW / 4) - 2, "SEQ.Ballistics", function() OnBallisticsPressed() end),
                Push("laser", math.floor(stockW / 4), 0, math.floor(stockW / 4) - 2, "SEQ.Lasers", function() OnLasersPressed() end),
                Push("plasma", math.floor(stockW / 2), 0, math.floor(stockW / 4) - 2, "SEQ.Plasmas", function() OnPlasmasPressed() end),
                Push("mag", math.floor(stockW * 3 / 4), 0, math.floor(stockW / 4) - 2, "SEQ.MAGs", function() OnMAGsPressed() end),
            },
            Window
            {
                name = "equipmentfilter", x = 0, y = 0, w = stockW, h = rowH + 4,
                Push("grenades", 0, 0, math.floor(stockW / 3) - 2, "SEQ.Grenades", function() OnGrenadesPressed() end),
                Push("rockets", math.floor(stockW / 3), 0, math.floor(stockW / 3) - 2, "SEQ.Rockets", function() OnRocketsPressed() end),
                Push("other", math.floor(stockW * 2 / 3), 0, math.floor(stockW / 3) - 2, "SEQ.Other", function() OnOtherPressed() end),
            },
            ListControl
            {
                name = "weaponlist", x = 0, y = rowH + 8, w = stockW, h = stockH - 2 * rowH - 16,
                font = labelFont, fiw = stockW - 14,
                ScrollBar(stockW - 12, stockH - 2 * rowH - 16),
            },
        },
    },
}
