-- The workshop tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. The view ("workshopview") fills the category list
-- ("activegroups"), the project list ("activeworks") and the order list ("activeprojects", one row per
-- order in the seven columns given here), and writes every value text; the texts written here are the
-- captions. "clipboard" holds the project browser, "manage_tab" the orders and "hirefire_tab" the hiring
-- panel. The order list must sit in a panel that is a direct child of the view: its rows find the view two
-- levels up.
local w = math.floor(hww or 1400)
local h = math.floor(hwh or 840)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(16 * screenH / 1080))
local rowH = size + 6
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }

local margin = math.floor(w * 0.02)

-- The order list's rows are one fifth of the list high, and each row sizes its stop button from that
-- height (2.4 x 0.8 rows, its caption 0.64 rows) and sets its step buttons in from its column edges by
-- parts of the unit cost column. The columns are measured from those rules and the font, so that every
-- value stands clear of its step buttons and the stop button fits its column; the clipboard gives up
-- width when the screen is too narrow for them.
local orderRowH = rowH + 8
local stepSize = math.max(12, math.floor(20 * screenH / 1080))
local costW = 5 * size
local columnWidths = {
    9 * size,                                              -- project
    2 * math.ceil(0.25 * costW + stepSize + size),         -- units with their step buttons
    costW,                                                 -- unit cost
    2 * math.ceil(0.35 * costW + stepSize + size),         -- engineers with their step buttons
    5 * size,                                              -- time left
    6 * size,                                              -- total cost
    math.ceil(2.4 * orderRowH) + 6,                        -- stop button
}
local ordersNeed = 12
for _, cw in ipairs(columnWidths) do ordersNeed = ordersNeed + cw end
local clipW = math.min(math.floor(w * 0.42), w - 3 * margin - ordersNeed)
local clipH = h - 2 * margin
local listW = math.floor((clipW - margin) / 2)
local listH = math.floor(clipH * 0.5)
local tabX = margin + clipW + margin
local tabW = w - tabX - margin
local tabH = h - 2 * margin

local function Bar(name, x, y, width)
    local barH = math.max(4, math.floor(rowH / 3))
    return ProgressBar
    {
        name = name, x = x, y = y, w = width, h = barH, barheight = barH,
        barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
        barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
    }
end

-- The scroll bar a list keeps at its right edge, with its knob.
local function Scrollbar(listW, listH)
    return TiledImage
    {
        name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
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

-- Both tabs carry the two tab buttons; the view switches their states.
local function AddTabButtons(tab)
    local bw = math.floor((tabW - margin) / 2)
    tab[#tab + 1] = FirstOfGroup(TiledButton
    {
        name = "manageresearchbtn", x = 0, y = 0, w = bw, h = rowH + 8, type = kRadio,
        graphics = buttonGraphics, bordersize = 6, label = "WorkshopView.ManageBtn", font = labelFont, flags = 5,
        command = function() ManageSelected() end,
    })
    tab[#tab + 1] = TiledButton
    {
        name = "hirefirebtn", x = bw + margin, y = 0, w = bw, h = rowH + 8, type = kRadio,
        graphics = buttonGraphics, bordersize = 6, label = "WorkshopView.HireFireBtn", font = labelFont, flags = 5,
        command = function() HireFireSelected() end,
    }
    return tab
end

-- The order list's columns: name, units, unit cost, engineers, time, total cost, stop; the project column
-- takes the width left over. A caption line heads the columns.
local captionY = 3 * rowH + 16
local orderY = captionY + rowH + 4
local orderH = 5 * orderRowH
local orders = {
    name = "activeprojects", x = 0, y = orderY, w = tabW, h = orderH, font = labelFont, drawSelection = false,
    Scrollbar(tabW, orderH),
}
columnWidths[1] = columnWidths[1] + math.max(0, tabW - ordersNeed)
local captions = { "WorkshopView.ColumnProject", "WorkshopView.ColumnUnits", "WorkshopView.ColumnUnitCost",
                   "WorkshopView.ColumnEngineers", "WorkshopView.ColumnTime", "WorkshopView.ColumnTotal" }
local orderCaptions = {}
local cx = 0
for i, cw in ipairs(columnWidths) do
    orders["column" .. i .. "x"] = cx
    orders["column" .. i .. "w"] = cw
    if captions[i] then
        orderCaptions[#orderCaptions + 1] = ScalingText
        {
            name = "ordercaption" .. i, x = cx, y = captionY, w = cw, h = rowH, label = captions[i], font = labelFont,
            flags = (i == 1) and 4 or 5,
        }
    end
    cx = cx + cw
end

-- One caption and value line of the hiring panel.
local hireRows = {}
local hy = rowH + 16
local function HireLine(caption, name)
    hireRows[#hireRows + 1] = Text { x = 0, y = hy, w = math.floor(tabW * 0.6), h = rowH, label = caption, font = labelFont, flags = 4 }
    hireRows[#hireRows + 1] = ScalingText { name = name, x = math.floor(tabW * 0.6), y = hy, w = math.floor(tabW * 0.4), h = rowH, label = "#", font = labelFont }
    hy = hy + rowH
end
HireLine("WorkshopView.Total", "totaleng")
HireLine("WorkshopView.WorkSpace", "workspaceavail")
hireRows[#hireRows + 1] = Bar("workspaceavailprog", 0, hy, tabW)
hy = hy + rowH
HireLine("WorkshopView.LivingSpace", "livingspaceavail")
hireRows[#hireRows + 1] = Bar("livingspaceavailprog", 0, hy, tabW)
hy = hy + rowH
HireLine("WorkshopView.Wages", "engwages")
local stepY = hy + 8
hireRows[#hireRows + 1] = RCButton
{
    name = "remButton", x = 0, y = stepY, w = rowH * 2, h = rowH * 2, graphics = buttonGraphics,
    scale = rowH * 2 / 24, command = function() AddEng(-1) end,
    ScalingText { name = "sign", x = 0, y = 0, w = rowH * 2, h = rowH * 2, label = "#-", flags = 5, font = labelFont },
}
hireRows[#hireRows + 1] = ScalingText
{
    name = "engincrement", x = rowH * 2 + 4, y = stepY, w = rowH * 3, h = rowH * 2, label = "#", font = labelFont,
}
hireRows[#hireRows + 1] = RCButton
{
    name = "addButton", x = rowH * 5 + 8, y = stepY, w = rowH * 2, h = rowH * 2, graphics = buttonGraphics,
    scale = rowH * 2 / 24, command = function() AddEng(1) end,
    ScalingText { name = "sign", x = 0, y = 0, w = rowH * 2, h = rowH * 2, label = "#+", flags = 5, font = labelFont },
}
hy = stepY + rowH * 2 + 8
HireLine("WorkshopView.HireCost", "hirecost")
hireRows[#hireRows + 1] = TiledButton
{
    name = "hirebtn", x = 0, y = hy + 8, w = math.floor(tabW / 2), h = rowH + 8, graphics = buttonGraphics,
    bordersize = 6, label = "WorkshopView.HireBtn", font = labelFont, flags = 5,
    command = function() DoHireFire() end,
}

local hireTab = AddTabButtons({ name = "hirefire_tab", x = tabX, y = margin, w = tabW, h = tabH })
for _, row in ipairs(hireRows) do hireTab[#hireTab + 1] = row end

local detailY = listH + margin

MakeDialog
{
    WorkshopView
    {
        name = "workshopview", x = 0, y = 0, w = w, h = h,
        Window
        {
            name = "clipboard", x = margin, y = margin, w = clipW, h = clipH,
            ListControl
            {
                name = "activegroups", x = 0, y = 0, w = listW, h = listH, font = labelFont, Scrollbar(listW, listH),
            },
            ListControl
            {
                name = "activeworks", x = listW + margin, y = 0, w = listW, h = listH, font = labelFont,
                Scrollbar(listW, listH),
            },
            DottedLabel
            {
                name = "unitcost", x = 0, y = detailY, w = clipW, h = rowH, left = "WorkshopView.UnitCost", right = "#",
                font = labelFont,
            },
            DottedLabel
            {
                name = "consttime", x = 0, y = detailY + rowH, w = clipW, h = rowH, left = "WorkshopView.UnitTime",
                right = "#", font = labelFont,
            },
            ScalingText
            {
                name = "mandesc", x = 0, y = detailY + 2 * rowH + 4, w = clipW, h = clipH - detailY - 4 * rowH - 12,
                label = "#", font = labelFont,
            },
            TiledButton
            {
                name = "commencebtn", x = clipW - math.floor(clipW / 2), y = clipH - rowH - 8, w = math.floor(clipW / 2),
                h = rowH + 8, graphics = buttonGraphics, bordersize = 6, label = "WorkshopView.StartBtn",
                font = labelFont, flags = 5, command = function() StartManufacturing() end,
            },
        },
        Window(AddTabButtons
        {
            name = "manage_tab", x = tabX, y = margin, w = tabW, h = tabH,
            Text { name = "techniciansheader", x = 0, y = rowH + 12, w = math.floor(tabW / 2), h = rowH, label = "#", font = labelFont, flags = 4 },
            Bar("scu", 0, 2 * rowH + 12, math.floor(tabW / 2) - margin),
            Text { name = "rsulabel", x = math.floor(tabW / 2), y = rowH + 12, w = math.floor(tabW / 2), h = rowH, label = "#", font = labelFont, flags = 4 },
            Bar("rsu", math.floor(tabW / 2), 2 * rowH + 12, math.floor(tabW / 2)),
            orderCaptions[1], orderCaptions[2], orderCaptions[3], orderCaptions[4], orderCaptions[5],
            orderCaptions[6],
            ListControl(orders),
        }),
        Window(hireTab),
    },
}
