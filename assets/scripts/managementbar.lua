-- The management screen of one base. The geoscape opens it with
--   DisplayDialog { "scripts/managementbar.lua", activeTab = <tab name>, baseNameToOpen = <base name> }
-- The screen ("managementBar") lays its top bar out itself once its children exist: the pictures of the
-- screen's height class under "uitextures/manbar/manbar_<class>/", the clock and money screens, the slopes
-- and narrow bars and the ten tab buttons at the class's positions. The sizes written here are only a first
-- guess. Below the bar, "screenBG" shows the open tab's background and "screenHost" holds its screen; the
-- tab buttons call the screen's tab functions, and the thumbnails select the bases.
local t = gDialogTable or {}
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local barTop = math.floor(manBarTop or 0)
local backgroundTop = math.floor(manBGTop or 0)
-- The sizes below are written for a 1080 pixel high screen.
local scale = screenH / 1080
local function Scaled(v) return math.floor(v * scale) end

local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local textSize = math.max(10, Scaled(20))

-- The stores tab's content area and its speech bubble (with answer buttons, and without), in pixels of the
-- 1920 x 940 background picture, and the bubble's text sizes; the screen reads them when it is made. The
-- bubble stays left of the content area even where a narrow screen cuts the picture's left side off, and
-- under the tab's title and description.
storeUIRect = storeUIRect or { x1 = 380, y1 = 60, x2 = 1880, y2 = 920 }
storeBubbleRect1 = storeBubbleRect1 or { x1 = 10, y1 = 160, x2 = 260, y2 = 370 }
storeBubbleRect2 = storeBubbleRect2 or { x1 = 10, y1 = 170, x2 = 260, y2 = 330 }
storeTextSize1 = storeTextSize1 or textSize
storeTextSize2 = storeTextSize2 or textSize
local nothing = "uitextures/transparent"

local function Picture(name, children)
    local p = children or {}
    p.name = name
    p.x, p.y, p.w, p.h = 0, 0, 8, 8
    p.image = nothing
    return NonUniformScaledImage(p)
end

local function Label(name, flags, x, y, w, h)
    return ScalingText
    {
        name = name, x = x or 0, y = y or 0, w = w or 100, h = h or textSize + 4, label = "", flags = flags or 0,
        font = { font, textSize, white },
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

local function Tab(name, command)
    local button = Button
    {
        name = name, x = 0, y = 0, w = 8, h = 8, type = kRadio,
        graphics = { nothing, nothing, nothing }, command = command,
    }
    return name == "geoscape" and FirstOfGroup(button) or button
end

local function TabTooltip(name, label)
    return TooltipRect { name = name .. "_tooltip", x = 0, y = 0, w = 8, h = 8, text = label }
end

local function CloseToGeoscape()
    SetWindowVisible("navigationBar", true)
    DoPopModal("managementBarDLG")
end

-- The base thumbnails sit in a row at the right end, under the money screen.
local thumbSize = math.max(24, Scaled(40))
local thumbGap = math.max(2, Scaled(4))
local thumbTop = barTop + Scaled(92)
local function Thumbnail(n)
    local button = BaseButton
    {
        name = "baseTN" .. n, x = screenW - (10 - n) * (thumbSize + thumbGap), y = thumbTop, w = thumbSize,
        h = thumbSize, type = kRadio,
        -- The button's pictures are 24 pixels square: scaled to the thumbnail, the face covers it.
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
                     "uitextures/button_pressed" }, scale = thumbSize / 24,
        command = function() SelectBaseByIndex(n - 1) end,
        NonUniformScaledImage
        {
            name = "image", x = 3, y = 3, w = thumbSize - 6, h = thumbSize - 6, image = nothing,
        },
    }
    return n == 1 and FirstOfGroup(button) or button
end

local thumbnails = {}
for n = 1, 9 do thumbnails[n] = Thumbnail(n) end
-- The bottom of the base thumbnails and of the base's name and country beside them, in the tab's content
-- area: the tabs start what they put at the right under it, where the bar's windows do not cover it.
manThumbsBottom = math.max(thumbTop + thumbSize, thumbTop + 2 * textSize + 14) + thumbGap - backgroundTop

MakeDialog
{
    name = "managementBarDLG",
    ManagementBar
    {
        name = "managementBar", x = 0, y = 0, w = screenW, h = screenH,

        -- The tab's backdrop and its screen come first, so that the bar is drawn over them. Above the bar
        -- the geoscape is hidden: a panel fills the band instead of a black void.
        TiledImage
        {
            name = "topband", x = 0, y = 0, w = screenW, h = backgroundTop, image = "uitextures/frametop",
            bordersize = 4,
        },
        Background { name = "screenBG", x = 0, y = backgroundTop, w = screenW, h = screenH - backgroundTop },
        Window { name = "screenHost", x = 0, y = backgroundTop, w = screenW, h = screenH - backgroundTop },

        Picture("timebg", {
            Window { name = "time_inner_bg", x = 0, y = 0, w = 8, h = 8, Label("time", 4) },
            Label("date", 6),
        }),
        Picture("leftslope"),
        Picture("leftbar"),
        Picture("rightbar"),
        Picture("rightslope"),
        Picture("moneybg", { Label("funds", 5) }),
        Picture("buttonbg", {
            Tab("geoscape", CloseToGeoscape),
            Tab("base", function() OnBaseSelected() end),
            Tab("research", function() OnResearchSelected() end),
            Tab("workshop", function() OnWorkshopSelected() end),
            Tab("personnel", function() OnPersonnelSelected() end),
            Tab("store", function() OnStoreSelected() end),
            Tab("equip", function() OnSoldierEquipSelected() end),
            Tab("vehicle", function() OnVehicleEquipSelected() end),
            Tab("aircraft", function() OnAirplaneEquipSelected() end),
            Tab("vaskpedia", function() OnVaskpediaSelected() end),
            TabTooltip("geoscape", "NavBar.Geoscape"), TabTooltip("base", "NavBar.Bases"),
            TabTooltip("research", "NavBar.Research"), TabTooltip("workshop", "NavBar.Workshop"),
            TabTooltip("personnel", "NavBar.Personnel"), TabTooltip("store", "NavBar.Store"),
            TabTooltip("equip", "NavBar.Equip"), TabTooltip("vehicle", "NavBar.Vehicle"),
            TabTooltip("aircraft", "NavBar.Aircraft"), TabTooltip("vaskpedia", "NavBar.Vaskpedia"),
        }),

        -- The open tab's title and description, under the bar at the left.
        Text
        {
            name = "screenName", x = Scaled(20), y = barTop + Scaled(90), w = Scaled(600), h = textSize + 8,
            label = "", font = { font, textSize + 4, white },
        },
        Text
        {
            name = "screenDesc", x = Scaled(20), y = barTop + Scaled(90) + textSize + 8, w = Scaled(600),
            h = textSize + 4, label = "", font = { font, textSize - 4, white },
        },

        -- The selected base's name on a background fitted to it, and its country, left of the thumbnails.
        TiledImage
        {
            name = "baseNameBG", x = screenW - 9 * (thumbSize + thumbGap) - Scaled(320), y = thumbTop,
            w = Scaled(300), h = textSize + 8, image = "uitextures/frametop", bordersize = 4,
            Label("baseName", 5, 0, 0, Scaled(300), textSize + 8),
        },
        Label("baseCountry", 2, screenW - 9 * (thumbSize + thumbGap) - Scaled(320), thumbTop + textSize + 10,
              Scaled(300)),

        thumbnails[1], thumbnails[2], thumbnails[3], thumbnails[4], thumbnails[5], thumbnails[6],
        thumbnails[7], thumbnails[8], thumbnails[9],
    },
}

-- The base and the tab come as values of the dialog's table, never as Lua source: a base name is the
-- player's own text.
if t.baseNameToOpen then SelectBaseByName(t.baseNameToOpen) end
if t.activeTab then SelectTabByName(t.activeTab) end
