-- One tech group of the research and workshop tabs, built into the tab's list of groups. The header is
-- three toggle buttons (number, name with the count, arrow) and their disabled variants for an empty
-- group, all of one height; the group adds its tech buttons under them from "scripts/techbutton.lua",
-- renames itself after its category and writes the header's labels. techGroupWidth is the group's width.
local width = math.floor(techGroupWidth or 272)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(15 * screenH / 1080))
local headerH = size + 10
local font = { "fonts/skarvelans.mvec", size, { 1, 1, 1, 1 } }
local grey = { "fonts/skarvelans.mvec", size, { 0.5, 0.5, 0.5, 1 } }
local graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
                   "uitextures/button_pressed" }
local indexW = headerH + 8
local arrowW = headerH
local nameW = width - indexW - arrowW

local function Header(name, x, w, f)
    return TiledButton
    {
        name = name, x = x, y = 0, w = w, h = headerH, type = kToggle, on = true, graphics = graphics,
        bordersize = 4, label = "#-", font = f, flags = 5,
    }
end

MakeDialog
{
    TechGroup
    {
        name = "techgroup", x = 0, y = 0, w = width, h = headerH,
        Header("groupbutton_index", 0, indexW, font),
        Header("groupbutton_name", indexW, nameW, font),
        Header("groupbutton_arrow", indexW + nameW, arrowW, font),
        Header("groupbutton_index_d", 0, indexW, grey),
        Header("groupbutton_name_d", indexW, nameW, grey),
        Header("groupbutton_arrow_d", indexW + nameW, arrowW, grey),
    },
}
