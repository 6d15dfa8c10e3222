-- The base tab of the management screen, built into the screen's content area ("screenHost"), whose size
-- the background publishes as hww and hwh. The view ("baseview") builds the grid of "buildinglayout" from
-- "scripts/buildingbase.lua", fills "buildinglist" with the building types, lays the buildings over the
-- grid and writes every right-hand text of the labels below; the texts written here are the left-hand
-- captions. Each row of per-aircraft upkeep is added above "total" from "scripts/airplanemaintenance.lua".
local w = math.floor(hww or 1004)
local h = math.floor(hwh or 600)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(16 * screenH / 1080))
local rowH = size + 4
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local grey = { 0.75, 0.75, 0.8, 1 }
local labelFont = { font, size, white }

local gridSize = math.min(math.floor(h * 0.86), math.floor(w * 0.46))
local gridX = math.floor(w * 0.03)
-- The grid keeps to the bottom of the area: its top leaves room for the tab's title and description.
local gridY = h - gridSize - math.floor(h * 0.02)

local panelX = gridX + gridSize + math.floor(w * 0.02)
local panelW = math.floor(w * 0.22)
local statsX = panelX + panelW + math.floor(w * 0.02)
local statsW = w - statsX - math.floor(w * 0.02)

local ScrollBar = dofile("scripts/scrollbar.lua")

local function Row(name, caption, y, width)
    return DottedLabel
    {
        name = name, x = 0, y = y, w = width or statsW, h = rowH, left = caption, right = "#", font = labelFont,
    }
end

local function Bar(name, y)
    return ProgressBar
    {
        name = name, x = 0, y = y, w = statsW, h = math.max(4, math.floor(rowH / 3)), barheight = math.max(4, math.floor(rowH / 3)),
        barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
        barcolor = { 0.3, 0.6, 1, 1 }, font = labelFont,
    }
end

-- The capacity rows: a caption with used/capacity, a bar under it.
local stats = {}
local y = 0
local function Add(window, height) stats[#stats + 1] = window; y = y + (height or rowH) end
for _, c in ipairs({ { "percap", "percapp", "BaseView.Living" }, { "rescap", "rescapp", "BaseView.Research" },
                     { "worcap", "worcapp", "BaseView.Workshop" }, { "hancap", "hancapp", "BaseView.Hangar" },
                     { "garcap", "garcapp", "BaseView.Garage" }, { "hoscap", "hoscapp", "BaseView.Medical" } }) do
    Add(Row(c[1], c[3], y))
    Add(Bar(c[2], y), math.max(4, math.floor(rowH / 3)) + 2)
end
y = y + 4
for _, c in ipairs({ { "solnum", "BaseView.Soldiers" }, { "scinum", "BaseView.Scientists" },
                     { "engnum", "BaseView.Engineers" }, { "radcha", "BaseView.Radar" },
                     { "defstr", "BaseView.DefenceStrength" }, { "struc", "BaseView.Buildings" },
                     { "wages", "BaseView.Wages" }, { "wagessol", "BaseView.WagesSoldiers" },
                     { "wagessci", "BaseView.WagesScientists" }, { "wageseng", "BaseView.WagesEngineers" },
                     { "vehic", "BaseView.Vehicles" }, { "vehichun", "VEHICLE.WARDEN" },
                     { "vehicsci", "VEHICLE.RAMPART" }, { "vehichyp", "VEHICLE.BASTION" },
                     { "aircraft", "BaseView.Aircraft" }, { "interceptors", "BaseView.Interceptors" },
                     { "dropships", "BaseView.Dropships" } }) do
    Add(Row(c[1], c[2], y))
end
Add(Row("totalmaintenance", "BaseView.Total", y))
-- Under the total, a line and the upkeep of each aircraft: the view adds the rows at "total" (an empty
-- row) and moves it and the line down past them.
Add(NonUniformScaledImage { name = "bottomline", x = 0, y = y, w = statsW, h = 2, image = "uitextures/white", tint = grey }, 4)
Add(Window { name = "total", x = 0, y = y, w = statsW, h = rowH })
-- The management screen's base selector (the base's name and country and the thumbnails of the bases,
-- managementbar.lua) lies over the top of this column: the statistics begin below it.
local selectorH = math.floor(44 * screenH / 1080)
local statsTop = math.max(gridY + selectorH, math.floor(manThumbsBottom or 0))
stats.name, stats.x, stats.y, stats.w, stats.h = "stats", statsX, statsTop, statsW, gridY + gridSize - statsTop

local previewSize = math.floor(panelW * 0.6)
local listH = math.floor(h * 0.4)
local py = listH + 8

MakeDialog
{
    BaseView
    {
        name = "baseview", x = 0, y = 0, w = w, h = h,
        Window { name = "buildinglayout", x = gridX, y = gridY, w = gridSize, h = gridSize },
        -- The build panel: the list of types, the chosen type's picture and values, and the turn button.
        Window
        {
            name = "buildpanel", x = panelX, y = gridY, w = panelW, h = gridSize,
            ListControl
            {
                name = "buildinglist", x = 0, y = 0, w = panelW, h = listH, font = labelFont,
                hcolor = { 0.2, 0.3, 0.6, 1 }, thcolor = { 1, 0.8, 0.2, 1 },
                ScrollBar(panelW - 12, listH),
            },
            NonUniformScaledImage
            {
                name = "buildingpreviews", x = math.floor((panelW - previewSize) / 2), y = py, w = previewSize,
                h = previewSize, image = "uitextures/transparent",
            },
            NonUniformScaledImage
            {
                name = "buildingpreviewr", x = math.floor((panelW - previewSize) / 2), y = py + math.floor(previewSize / 4),
                w = previewSize, h = math.floor(previewSize / 2), image = "uitextures/transparent",
            },
            TiledButton
            {
                name = "rotatebtn", x = panelW - rowH * 2, y = py, w = rowH * 2, h = rowH * 2, bordersize = 4,
                graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
                command = function() RotateBuilding() end,
            },
            Text
            {
                name = "previewname", x = 0, y = py + previewSize + 4, w = panelW, h = rowH, label = "",
                flags = 1, font = labelFont,
            },
            Row("previewcost", "BaseView.Cost", py + previewSize + 4 + rowH, panelW),
            Row("previewmaintenance", "BaseView.Upkeep", py + previewSize + 4 + rowH * 2, panelW),
            Row("previewbuildtime", "BaseView.BuildTime", py + previewSize + 4 + rowH * 3, panelW),
            Row("previewvar", "BaseView.Capacity", py + previewSize + 4 + rowH * 4, panelW),
        },
        Window(stats),
    },
}
