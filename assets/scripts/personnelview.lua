-- The personnel tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. The view ("personnelview") fills the roster ("roster"),
-- the recruits ("hireroster") and the memorial wall ("memorial_list"), one row per soldier in the columns
-- given here, and colours the sort column's header. Each list must sit in its tab panel, a direct child of
-- the view: the rows find the view and the management screen above it by these levels. A header
-- "col<list><column>" sorts its list by its column.
local w = math.floor(hww or 1400)
local h = math.floor(hwh or 840)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(16 * screenH / 1080))
local rowH = size + 6
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
    "uitextures/button_pressed" }

-- The rows' highlight colours and the height of the band behind each stat.
personnel_list_colors = { hcolor = { 0.08, 0.08, 0.16, 1 }, scolor = { 0.08, 0.08, 0.08, 1 } }
personnel_color_area = 0.8

local margin = math.floor(w * 0.02)
local tabW = w - 2 * margin
local tabH = h - 2 * margin - 2 * rowH
local headerY = rowH + 16
local listY = headerY + rowH + 4
local listH = tabH - listY - rowH - 16

local function Button(name, x, y, width, label, command)
    return TiledButton
    {
        name = name, x = x, y = y, w = width, h = rowH + 8, graphics = buttonGraphics, bordersize = 6,
        label = label, font = labelFont, flags = 5, command = command,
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

-- Every tab carries the three tab buttons; the view switches their states.
local function TabPanel(name)
    local bw = math.floor((tabW - 2 * margin) / 3)
    local function TabButton(buttonName, x, label, command)
        local button = TiledButton
        {
            name = buttonName, x = x, y = 0, w = bw, h = rowH + 8, type = kRadio,
            graphics = buttonGraphics, bordersize = 6, label = label, font = labelFont, flags = 5,
            command = command,
        }
        return x == 0 and FirstOfGroup(button) or button
    end
    return {
        name = name, x = margin, y = margin, w = tabW, h = tabH,
        TabButton("managesoldiersbtn", 0, "personnel.ManageBtn", function() ManageSelected() end),
        TabButton("hirebtn", bw + margin, "personnel.HireTabBtn", function() HireSelected() end),
        TabButton("memorialwallbtn", 2 * (bw + margin), "personnel.MemorialBtn", function() MemorialWall() end),
    }
end

-- A list with its column headers: the list's columns from the fractions, one header per column.
local function AddList(tab, listIndex, listName, fractions, labels)
    local list = {
        name = listName, x = 0, y = listY, w = tabW, h = listH, font = labelFont, drawSelection = false,
        TiledImage
        {
            name = "scrollbar", x = tabW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
            NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
        },
    }
    local cx = 0
    for i, f in ipairs(fractions) do
        local cw = math.floor((tabW - 12) * f)
        list["column" .. i .. "x"] = cx
        list["column" .. i .. "w"] = cw
        local column = i - 1
        tab[#tab + 1] = ScalingText
        {
            name = "col" .. listIndex .. column, x = cx, y = headerY, w = cw, h = rowH, label = labels[i],
            font = labelFont, flags = 5, mouseover = true, mouseovercolor = { 1, 1, 1, 1 },
            command = function() SortSoldiers(listIndex, column) end,
        }
        cx = cx + cw
    end
    tab[#tab + 1] = ListControl(list)
    return tab
end

local stats = { "personnel.Stat.AP", "personnel.Stat.Health", "personnel.Stat.Strength", "personnel.Stat.Accuracy",
    "personnel.Stat.Reflexes", "personnel.Stat.Bravery" }
local function Columns(first, last)
    local labels = {}
    for _, label in ipairs(first) do labels[#labels + 1] = label end
    for _, label in ipairs(stats) do labels[#labels + 1] = label end
    for _, label in ipairs(last) do labels[#labels + 1] = label end
    return labels
end

local buttonY = tabH - rowH - 8
local buttonW = math.floor(tabW / 4)

local manageTab = AddList(TabPanel("manage_tab"), 0, "roster",
    { 0.07, 0.20, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.12, 0.17, 0.08 },
    Columns({ "personnel.Rank", "personnel.Name" }, { "personnel.Role", "personnel.Status", "personnel.Select" }))
manageTab[#manageTab + 1] = Button("dismissbtn", 0, buttonY, buttonW, "personnel.DismissBtn",
    function() DismissSoldiers() end)
manageTab[#manageTab + 1] = Button("transferbtn", buttonW + margin, buttonY, buttonW, "personnel.TransferBtn",
    function() TransferSoldiers() end)

local hireTab = AddList(TabPanel("hire_tab"), 1, "hireroster",
    { 0.10, 0.30, 0.08, 0.08, 0.08, 0.08, 0.08, 0.08, 0.12 },
    Columns({ "personnel.Rank", "personnel.Name" }, { "personnel.Select" }))
hireTab[#hireTab + 1] = Button("hiresoldiersbtn", 0, buttonY, buttonW, "personnel.HireBtn",
    function() HireSoldiers() end)

local memorialTab = AddList(TabPanel("memorial_tab"), 2, "memorial_list",
    { 0.22, 0.08, 0.08, 0.34, 0.14, 0.14 },
    { "personnel.Name", "personnel.Kills", "personnel.Missions", "personnel.Mission", "personnel.Date",
        "personnel.Fate" })

local footY = h - margin - 2 * rowH
local barH = math.max(4, math.floor(rowH / 3))

MakeDialog
{
    PersonnelView
    {
        name = "personnelview", x = 0, y = 0, w = w, h = h,
        Window { name = "clipboard", x = 0, y = 0, w = w, h = h },
        Window { name = "memorial_wall", x = 0, y = 0, w = w, h = h },
        Window(manageTab),
        Window(hireTab),
        Window(memorialTab),
        ScalingText { name = "cpbbasename", x = margin, y = footY, w = math.floor(tabW / 2), h = rowH, label = "#", font = labelFont, flags = 4 },
        Text { x = math.floor(w / 2), y = footY, w = math.floor(tabW / 4), h = rowH, label = "personnel.LivingSpace", font = labelFont, flags = 4 },
        ScalingText { name = "livingspace", x = math.floor(w / 2) + math.floor(tabW / 4), y = footY, w = math.floor(tabW / 4) - margin, h = rowH, label = "#", font = labelFont, flags = 6 },
        ProgressBar
        {
            name = "livingspaceprog", x = math.floor(w / 2), y = footY + rowH + 2, w = math.floor(tabW / 2) - margin,
            h = barH, barheight = barH, barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back",
            bgtilebordersize = 2, barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
        },
    },
}
