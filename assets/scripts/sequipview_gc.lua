-- The soldier equipment screen inside a battle, built into the battle's equipment host ("gcsequipview"),
-- which covers the whole screen. On the left the soldier's panel, in the middle his figure with both hands,
-- belt and backpack, on the right his load and time units, and along the bottom the items lying on the
-- ground beside him. The screen ("sequipview") makes the ground's cells itself (six rows of cells
-- floor(screenScaleX * 23) pixels wide, under a title of floor(screenScaleY * 23) + 5 pixels) and centres
-- the ground in the screen. Every item moved costs time
-- units, paid when the player goes back to the battle: "itemmovecost" tells the cost so far and the
-- "apafterpen" bar the points that will be left. The soldier is changed from the battle (the mouse wheel
-- over the screen or the soldier's key), so this screen has no soldier list.
local w = math.floor(screenResolutionW or 1024)
local h = math.floor(screenResolutionH or 768)
local size = math.max(10, math.floor(14 * h / 1080))
local rowH = size + 4
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local nothing = "uitextures/transparent"

local margin = math.max(4, math.floor(w * 0.01))
-- The cells of the belt and the backpack are those of the ground.
local cell = math.max(8, math.floor((screenScaleX or 1) * 23))
local groundTitle = math.floor((screenScaleY or 1) * 23) + 5

local listW = math.floor(w * 0.24)
local midX = listW + 2 * margin
local midW = math.max(8 * cell, math.floor(w * 0.36))
-- The column on the right: the load, the time units, the cost of the moves and the way back.
local rightX = midX + midW + margin
local rightW = w - rightX - margin

local function Label(name, x, y, width, text, flags)
    return Text { name = name, x = x, y = y, w = width, h = rowH, label = text or "", font = labelFont, flags = flags }
end

-- A push button whose face is stretched over its whole rectangle, its caption centred on it.
local function Push(name, x, y, width, caption, command)
    return TiledButton
    {
        name = name, x = x, y = y, w = width, h = rowH + 4, graphics = buttonGraphics, bordersize = 4,
        label = caption, font = labelFont, flags = 5, command = command,
    }
end

local function Frame(name, x, y, width, height)
    return TiledImage { name = name, x = x, y = y, w = width, h = height, image = "uitextures/frametop", bordersize = 4 }
end

local function Grid(name, location, x, y, rows, columns, first)
    local grid = { name = name, x = x, y = y, w = columns * cell, h = rows * cell, location = location }
    for row = 1, rows do
        for column = first[row] or 1, columns do
            grid[#grid + 1] = InventorySlot
            {
                name = string.format("slot%d_%d", row, column), x = (column - 1) * cell, y = (row - 1) * cell,
                w = cell, h = cell, image = "uitextures/sequip/center",
            }
        end
    end
    return InventoryContainer(grid)
end

-- The soldier's panel.
local panelY = margin
local statH = rowH + 1
local statBarH = 3
local statsY = panelY + rowH * 5
local medalH = rowH * 2
local medalW = math.floor(medalH * 0.6)

local function StatLine(name, caption, row, withBar)
    local line = { name = name, x = 0, y = row * statH, w = listW, h = rowH, left = caption, right = "", font = labelFont }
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

-- The ground along the bottom of the screen, as wide as the screen allows; the screen centres it.
local groundH = groundTitle + 6 * cell
local groundY = h - margin - groundH
local topH = groundY - margin

-- The figure between the hands, the belt and the backpack under it.
local handW = math.floor(midW * 0.3)
local figureW = midW - 2 * handW - 2 * margin
local handY = margin + rowH
local figureH = math.max(4 * cell, topH - handY - 7 * cell - 3 * margin)
local handH = math.floor(figureH * 0.5)
local beltY = handY + figureH + margin
local backpackY = beltY + 2 * cell + margin
local gridX = midX + math.floor((midW - 6 * cell) / 2)
local figureX = midX + handW + margin

local barH = math.floor(rowH / 2)

MakeDialog
{
    SoldierEquipView
    {
        name = "sequipview", x = 0, y = 0, w = w, h = h,

        TiledImage { name = "backdrop", x = 0, y = 0, w = w, h = h, image = "uitextures/frametop", bordersize = 4 },

        NonUniformScaledImage { name = "soldierimage", x = margin, y = panelY, w = rowH * 3, h = rowH * 3, image = nothing },
        NonUniformScaledImage { name = "soldierrankimage", x = margin + rowH * 3 + 4, y = panelY, w = rowH, h = rowH, image = nothing },
        Label("soldiername", margin + rowH * 4 + 8, panelY, listW - rowH * 4 - 8),
        Label("soldierinfo", margin + rowH * 4 + 8, panelY + rowH, listW - rowH * 4 - 8),
        Label("injurylab", margin, panelY + rowH * 3 + 2, listW),
        ProgressBar
        {
            name = "injuryprog", x = margin, y = panelY + rowH * 4 + 2, w = listW, h = statBarH + 1, barheight = statBarH + 1,
            barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 1,
            barcolor = { 1, 0.3, 0.2, 1 },
        },
        StatsTable(),
        MedalPlaces(),
        Label("noVehicles", margin, panelY, listW, "SEQ.NoSoldier"),

        Text { name = "soldiernamex", x = midX, y = margin, w = midW, h = rowH, label = "", font = labelFont, flags = 1 },
        Frame("primweaponframe", midX, handY, handW, handH),
        WeaponSlot { name = "primary", x = midX, y = handY, w = handW, h = handH },
        Frame("secondaryweaponframe", midX + midW - handW, handY, handW, handH),
        WeaponSlot { name = "secondary", x = midX + midW - handW, y = handY, w = handW, h = handH },
        NonUniformScaledImage { name = "soldiershadow", x = figureX, y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "armourbackpiece", x = figureX, y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "soldierarmour", x = figureX, y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "soldierface", x = figureX, y = handY, w = figureW, h = figureH, image = nothing },
        NonUniformScaledImage { name = "soldierhands", x = figureX, y = handY, w = figureW, h = figureH, image = nothing },

        -- The belt (its second row starts at the third column) and the backpack.
        Grid("belt", 2, gridX, beltY, 2, 6, { 1, 3 }),
        Grid("backpack", 1, gridX, backpackY, 5, 6, {}),
        Label("hideme1", midX, beltY, gridX - midX - 4, "SEQ.Belt"),
        Label("hideme2", midX, backpackY, gridX - midX - 4, "SEQ.Backpack"),

        Label("carriedweightText", rightX, handY, rightW),
        ProgressBar
        {
            name = "carriedweight", x = rightX, y = handY + rowH, w = rightW, h = barH, barheight = barH,
            barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
            barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
        },
        Label("gcstats", rightX, handY + rowH * 2 + margin, math.floor(rightW / 2), "SEQ.GCStats"),
        Label("apafterpenText", rightX + math.floor(rightW / 2), handY + rowH * 2 + margin, math.floor(rightW / 2)),
        ProgressBar
        {
            name = "apafterpen", x = rightX, y = handY + rowH * 3 + margin, w = rightW, h = barH, barheight = barH,
            barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
            barcolor = { 0.3, 1, 0.4, 1 }, font = labelFont,
        },
        Label("itemmovecost", rightX, handY + rowH * 4 + 2 * margin, rightW),
        Text
        {
            name = "moveitemcost", x = rightX, y = handY + rowH * 5 + 2 * margin, w = rightW, h = rowH * 3,
            label = "SEQ.MoveItemCost", font = labelFont,
        },
        Push("backtobattle", rightX, topH - rowH - 4, rightW, "SEQ.BackToBattle", function() OnBackToBattle() end),

        -- The ground beside the soldier; the screen adds its cells.
        InventoryContainer
        {
            name = "ground", x = margin, y = groundY, w = w - 2 * margin, h = groundH, location = 0,
            headersize = groundTitle,
            Label("label", 4, 2, w - 2 * margin - 8, "SEQ.Ground"),
        },
    },
}
