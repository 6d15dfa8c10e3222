-- The research tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. The view ("researchview") fills "availabletechlist" with
-- the available projects, adds the nine tech groups to "availprojects" from "scripts/techgroup.lua", fills
-- "activeprojects" with the running projects' rows and writes every number shown here. The running rows
-- sit in a list of a panel of the view, and the tech groups likewise, since both find the view by their
-- ancestors. The hire/fire panel's "+" and "-" send AddSci(1) and AddSci(-1).
local w = math.floor(hww or 1004)
local h = math.floor(hwh or 600)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(16 * screenH / 1080))
local rowH = size + 6
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
                         "uitextures/button_pressed" }

local ScrollBar = dofile("scripts/scrollbar.lua")

local function Label(name, x, y, width, flags, label)
    return ScalingText
    {
        name = name, x = x, y = y, w = width, h = rowH, label = label or "", flags = flags or 0, font = labelFont,
    }
end

local function Bar(name, x, y, width)
    local barH = math.max(4, math.floor(rowH / 2))
    return ProgressBar
    {
        name = name, x = x, y = y, w = width, h = barH, barheight = barH, barimage = "uitextures/progress_fill",
        bgimage = "uitextures/progress_back", bgtilebordersize = 2, barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
    }
end

local function TabButtons(width)
    local half = math.floor(width / 2) - 2
    return TiledButton
    {
        name = "manageresearchbtn", x = 0, y = 0, w = half, h = rowH + 4, type = kToggle, graphics = buttonGraphics,
        bordersize = 4, label = "ResearchView.Manage", font = labelFont, flags = 5,
        command = function() ManageSelected() end,
    },
    TiledButton
    {
        name = "hirefirebtn", x = half + 4, y = 0, w = half, h = rowH + 4, type = kToggle, graphics = buttonGraphics,
        bordersize = 4, label = "ResearchView.HireFire", font = labelFont, flags = 5,
        command = function() HireFireSelected() end,
    }
end

local margin = math.floor(w * 0.02)
local treeW = 272 + 14
local treeH = h - 2 * margin
local midX = margin + treeW + margin
-- The running projects' columns, measured below, take the width they need from the middle column.
local activeRowH = rowH + 4
local stepSize = math.max(12, math.floor(20 * screenH / 1080))
local c3 = math.ceil(2.4 * activeRowH) + 4
local c2 = math.ceil((2 * stepSize + size + 6) / 0.3)
local tabNeed = 12 + c3 + c2 + 14 * size
local midW = math.max(8 * size, math.min(math.floor(w * 0.3), w - 4 * margin - treeW - tabNeed))
local tabX = midX + midW + margin
local tabW = w - tabX - margin
local listH = math.floor(h * 0.4)
local descY = listH + 8
local descH = h - descY - 3 * rowH - margin
local activeY = 3 * rowH + 16
-- A running project's row is one fifth of the list high and sizes its stop button from that height (2.4 x
-- 0.8 rows, the caption 0.64 rows): five rows of a line and a little fill the list.
-- The scientists' step buttons are set in from the column's edges by 0.35 of its width each, so that column
-- is made wide enough for the count between them to stay clear of both; the name and the progress share
-- what is left, and on a screen too narrow for all of it the scientists' column gives way first.
local activeH = 5 * activeRowH
local columnW = tabW - 12
c2 = math.max(4 * size, math.min(c2, columnW - c3 - 14 * size))
local c0 = math.floor((columnW - c3 - c2) * 0.6)
local c1 = columnW - c0 - c2 - c3

local manageTab = {
    name = "manage_tab", x = tabX, y = margin, w = tabW, h = h - 2 * margin,
    Label("scientistsheader", 0, rowH + 8, tabW),
    Bar("scu", 0, 2 * rowH + 8, tabW),
    ListControl
    {
        name = "activeprojects", x = 0, y = activeY, w = tabW, h = activeH, font = labelFont,
        hcolor = { 0.2, 0.3, 0.6, 1 }, column1x = 0, column1w = c0, column2x = c0, column2w = c1,
        column3x = c0 + c1, column3w = c2, column4x = c0 + c1 + c2, column4w = c3,
        ScrollBar(tabW - 12, activeH),
    },
    Label("rsulabel", 0, activeY + activeH + 8, tabW),
    Bar("rsu", 0, activeY + activeH + 8 + rowH, tabW),
}
for _, b in ipairs({ TabButtons(tabW) }) do manageTab[#manageTab + 1] = b end

local function Row(caption, name, y)
    return Label(name .. "caption", 0, y, math.floor(tabW * 0.6), 0, caption),
           Label(name, math.floor(tabW * 0.6), y, math.floor(tabW * 0.4), 2)
end

local hireTab = {
    name = "hirefire_tab", x = tabX, y = margin, w = tabW, h = h - 2 * margin,
}
local y = rowH + 12
for _, r in ipairs({ { "ResearchView.Total", "totalsci" }, { "ResearchView.LabSpace", "labspaceavail" },
                     { "ResearchView.LivingSpace", "livingspaceavail" }, { "ResearchView.Wages", "sciwages" } }) do
    local caption, value = Row(r[1], r[2], y)
    hireTab[#hireTab + 1] = caption
    hireTab[#hireTab + 1] = value
    y = y + rowH + 2
    if r[2] == "labspaceavail" then
        hireTab[#hireTab + 1] = Bar("labspaceavailprog", 0, y, tabW)
        y = y + rowH
    elseif r[2] == "livingspaceavail" then
        hireTab[#hireTab + 1] = Bar("livingspaceavailprog", 0, y, tabW)
        y = y + rowH
    end
end
y = y + rowH
local stepW = rowH + 8
hireTab[#hireTab + 1] = RCButton
{
    name = "remButton", x = 0, y = y, w = stepW, h = stepW, graphics = buttonGraphics, scale = stepW / 24,
    command = function() AddSci(-1) end,
    ScalingText { name = "sign", x = 0, y = 0, w = stepW, h = stepW, label = "#-", flags = 5, font = labelFont },
}
hireTab[#hireTab + 1] = Label("sciincrement", stepW + 4, y, tabW - 2 * stepW - 8, 5)
hireTab[#hireTab + 1] = RCButton
{
    name = "addButton", x = tabW - stepW, y = y, w = stepW, h = stepW, graphics = buttonGraphics, scale = stepW / 24,
    command = function() AddSci(1) end,
    ScalingText { name = "sign", x = 0, y = 0, w = stepW, h = stepW, label = "#+", flags = 5, font = labelFont },
}
y = y + stepW + 8
hireTab[#hireTab + 1] = Label("hirecostcaption", 0, y, math.floor(tabW * 0.6), 0, "ResearchView.Cost")
hireTab[#hireTab + 1] = Label("hirecost", math.floor(tabW * 0.6), y, math.floor(tabW * 0.4), 2)
y = y + rowH + 8
hireTab[#hireTab + 1] = TiledButton
{
    name = "hirebtn", x = math.floor(tabW / 4), y = y, w = math.floor(tabW / 2), h = rowH + 8, graphics = buttonGraphics,
    bordersize = 4, label = "ResearchView.HireBtn", font = labelFont, flags = 5,
    command = function() DoHireFire() end,
}
for _, b in ipairs({ TabButtons(tabW) }) do hireTab[#hireTab + 1] = b end

MakeDialog
{
    ResearchView
    {
        name = "researchview", x = 0, y = 0, w = w, h = h,
        Window { name = "tabletoremove", x = 0, y = 0, w = 1, h = 1 },
        Window { name = "desctoremove", x = 0, y = 0, w = 1, h = 1 },
        Window { name = "treetoremove", x = 0, y = 0, w = 1, h = 1 },
        -- The tech groups, one per research category.
        Window
        {
            name = "treepanel", x = margin, y = margin, w = treeW, h = treeH,
            ListControl
            {
                name = "availprojects", x = 0, y = 0, w = treeW, h = treeH, font = labelFont,
                ScrollBar(treeW - 12, treeH),
            },
        },
        -- The available projects, the chosen one's description and the start button.
        Window
        {
            name = "clipboard", x = midX, y = margin, w = midW, h = h - 2 * margin,
            ListControl
            {
                name = "availabletechlist", x = 0, y = 0, w = midW, h = listH, font = labelFont,
                hcolor = { 0.2, 0.3, 0.6, 1 }, thcolor = { 1, 0.8, 0.2, 1 },
                ScrollBar(midW - 12, listH),
            },
            ScalingText
            {
                name = "researchdescription", x = 0, y = descY, w = midW, h = descH, label = "", font = labelFont,
            },
            TiledButton
            {
                name = "commencebtn", x = 0, y = descY + descH + rowH, w = midW,
                h = rowH + 8, graphics = buttonGraphics, bordersize = 4, label = "ResearchView.Commence",
                font = labelFont, flags = 5, command = function() StartResearch() end,
            },
        },
        Window(manageTab),
        Window(hireTab),
    },
}
