-- The geoscape screen and the screen coroutine, run once when the game starts.
--
-- THE GEOSCAPE SCREEN
-- The navigation bar ("navigationBar") is the root of the geoscape: the Earth map ("earthview") and every
-- control of the top bar are its children, so hiding the bar hides the whole geoscape. The bar lays most of
-- its children out itself once they exist: it picks the picture set of the screen's height class under
-- "uitextures/manbar/manbar_<class>/" (1440, 1200, 1080, 900, 768 or 640), sizes the picture windows and
-- the buttons to their pictures, places the speed and tab buttons, chains the bar pieces edge to edge, gives
-- the map the room between the tab strip and the bottom margin, and lays the texts out with one font size.
-- The positions written below are what the bar keeps where it places nothing itself (the y of the speed
-- block, the boxes of the information texts, the event log); the sizes of picture windows are only a
-- first guess. The names are what the game looks for: a missing window is passed over without a message.
--
-- THE SCREEN COROUTINE
-- Game code opens its screens with calls such as DisplayDialog { "scripts/mainmenu.lua" }, which need a
-- waiting screen coroutine to run in: each such call runs inside this loop's wait, and the loop waits
-- again when the screen has closed.

local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local barTop = math.floor(manBarTop or 0)
-- The sizes below are written for a 1080 pixel high screen.
local scale = screenH / 1080
local function Scaled(v) return math.floor(v * scale) end

local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local linkColour = { 0.55, 0.8, 1, 1 }
local linkHover = { 1, 0.8, 0.3, 1 }
local textSize = math.max(10, Scaled(20))
-- Picture windows and buttons show this until the bar gives them the pictures of the screen's class.
local nothing = "uitextures/transparent"
-- The map leaves this much of the screen free at its bottom, where the event log is.
local bottomMargin = math.floor(screenH * 129 / 1080)

-- A picture window of the bar; the bar sizes it to its picture.
local function Picture(name, children)
    local t = children or {}
    t.name = name
    t.x, t.y, t.w, t.h = 0, 0, 8, 8
    t.image = nothing
    return NonUniformScaledImage(t)
end

-- A line of text that the bar lays out again in its own place.
local function Label(name, label, flags)
    return ScalingText
    {
        name = name, x = 0, y = 0, w = 100, h = textSize + 4, label = label or "", flags = flags or 0,
        font = { font, textSize, white },
    }
end

-- A column of the region report under its header: four lines, right-aligned, outlined so that they read
-- over snow and desert as well as over the sea.
local function InfoColumn(name, x, w)
    return ScalingText
    {
        name = name, x = x, y = barTop + Scaled(100) + textSize + 6, w = w, h = (textSize + 4) * 4 + 4, label = "",
        flags = 2, outline = 1, font = { font, textSize, white },
    }
end

-- A link: a text that runs a command when clicked and lights up under the mouse.
local function Link(name, label, command)
    return ScalingText
    {
        name = name, x = 0, y = 0, w = 280, h = textSize + 4, label = label, flags = 4, outline = 1,
        font = { font, textSize, linkColour }, hoverFontColor = linkHover, command = command,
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

-- A speed button: the four are one radio group, and the one pressed is the speed of geoscape time.
local function SpeedButton(n, command)
    local button = Button
    {
        name = "speed" .. n, x = 0, y = 0, w = 8, h = 8, type = kRadio,
        graphics = { nothing, nothing, nothing }, command = command,
    }
    return n == 1 and FirstOfGroup(button) or button
end

-- A tab of the management screens. "geoscape" stands for the screen shown and stays lit; the others take
-- input once the first base stands (the bar switches them) and open their screen for the first base, where
-- the player picks another base. The encyclopedia opens over the map, as it does from the management screen.
-- They light only under the mouse: the geoscape is hidden while their screen is open, and "geoscape" is the
-- tab lit when it comes back.
local managementTabs = {
    bases = "base", research = "research", workshop = "workshop", personnel = "personnel", store = "store",
    equip = "equip", vehicle = "vehicle", aircraft = "aircraft",
}
local function Tab(name)
    local command = nil
    if managementTabs[name] then
        command = function() OpenFirstBaseTab(managementTabs[name]) end
    elseif name == "vaskpedia" then
        command = function() DoModal("scripts/vaskpedia.lua") end
    end
    return Button
    {
        name = name, x = 0, y = 0, w = 8, h = 8, type = (name == "geoscape") and kRadio or kPush,
        graphics = { nothing, nothing, nothing }, command = command,
    }
end

-- The hover area of a tab's tooltip; the bar gives it the tab's place.
local function TabTooltip(name, label)
    return TooltipRect { name = name .. "_tooltip", x = 0, y = 0, w = 8, h = 8, text = label }
end

function BuildGeoscapeScreen()
    MakeDialog
    {
        NavigationBar
        {
            name = "navigationBar", x = 0, y = 0, w = screenW, h = screenH,

            -- The panels above the bar and under the map (where the event log is) come first, then the map, so
            -- that the bar is drawn over them; without them the bands read as a black void.
            TiledImage
            {
                name = "topband", x = 0, y = 0, w = screenW, h = barTop, image = "uitextures/frametop",
                bordersize = 4,
            },
            TiledImage
            {
                name = "logband", x = 0, y = screenH - bottomMargin, w = screenW, h = bottomMargin,
                image = "uitextures/frametop", bordersize = 4,
            },
            EarthView
            {
                name = "earthview", x = 0, y = barTop + Scaled(56), w = screenW,
                h = screenH - barTop - Scaled(56) - bottomMargin,
                -- The alien side's values, shown with the configuration's "showAIDebug".
                AIDebug
                {
                    name = "aiDebug", x = 0, y = 0, w = Scaled(240), h = Scaled(40),
                    Text { name = "AIDEBUG.ResearchPoints", x = Scaled(4), y = 0, w = Scaled(232), h = Scaled(20),
                           label = "", font = { font, Scaled(12), white } },
                    Text { name = "AIDEBUG.NextWave", x = Scaled(4), y = Scaled(20), w = Scaled(232), h = Scaled(20),
                           label = "", font = { font, Scaled(12), white } },
                },
                -- The current objective, on the map's bottom edge.
                ScalingText
                {
                    name = "objectiveText", x = Scaled(16), y = 0, w = screenW - Scaled(32), h = textSize + 8,
                    label = "", flags = 5, outline = 1, font = { font, textSize, white },
                },
            },

            -- The bar pieces, from the left: the clock screen, its slope, the narrow bar up to the tab strip,
            -- the tab strip, the narrow bar on to the right slope, and the money screen.
            Picture("timebg", {
                Window { name = "time_inner_bg", x = 0, y = 0, w = 8, h = 8, Label("time", "", 4) },
                Label("date", "", 6),
            }),
            Picture("leftslope"),
            Picture("leftbar"),
            Picture("rightbar"),
            Picture("rightslope"),
            Picture("moneybg", { Label("funds", "", 5) }),
            Picture("buttonbg", {
                Tab("geoscape"), Tab("bases"), Tab("research"), Tab("workshop"), Tab("personnel"),
                Tab("store"), Tab("equip"), Tab("vehicle"), Tab("aircraft"), Tab("vaskpedia"),
                TabTooltip("geoscape", "NavBar.Geoscape"), TabTooltip("bases", "NavBar.Bases"),
                TabTooltip("research", "NavBar.Research"), TabTooltip("workshop", "NavBar.Workshop"),
                TabTooltip("personnel", "NavBar.Personnel"), TabTooltip("store", "NavBar.Store"),
                TabTooltip("equip", "NavBar.Equip"), TabTooltip("vehicle", "NavBar.Vehicle"),
                TabTooltip("aircraft", "NavBar.Aircraft"), TabTooltip("vaskpedia", "NavBar.Vaskpedia"),
            }),

            -- The speed block under the tab strip, centred by the bar, with its links on either side and the
            -- final mission's link below it (shown once the final mission is unlocked).
            NonUniformScaledImage
            {
                name = "speedsBg", x = 0, y = barTop + Scaled(72), w = 8, h = 8, image = nothing,
                SpeedButton(1, function() SetSpeed1() end),
                SpeedButton(2, function() SetSpeed2() end),
                SpeedButton(3, function() SetSpeed3() end),
                SpeedButton(4, function() SetSpeed4() end),
            },
            Link("buildBaseLink", "NavBar.BuildBase", function() BuildNewBaseMode() end),
            Link("interceptLink", "NavBar.Intercept", function() OnLaunchInterceptorsButton() end),
            Link("finalMissionLink", "NavBar.FinalMission", function() OnLaunchFinalMission() end),

            -- The map coordinates under the mouse, in a box on the left narrow bar.
            Window { name = "maplocationbg", x = 0, y = 0, w = 8, h = 8, Label("maplocation", "", 4) },

            -- What the region under the mouse reports, below the money screen: its name, and under it a
            -- column of four captions with a column of their values beside it.
            ScalingText
            {
                name = "bgtextheader", x = screenW - Scaled(320), y = barTop + Scaled(100), w = Scaled(300),
                h = textSize + 6, label = "NavBar.InfoHeader", flags = 2, outline = 1, font = { font, textSize, white },
            },
            InfoColumn("bgtextstats", screenW - Scaled(320), Scaled(170)),
            InfoColumn("bgtextvalue", screenW - Scaled(140), Scaled(120)),

            -- The radar ranges on the map, and the end of placing waypoints.
            TiledButton
            {
                name = "showRadarRanges", bordersize = 4, x = Scaled(16), y = screenH - bottomMargin + Scaled(8), w = Scaled(24),
                h = Scaled(24), type = kToggle, on = true,
                graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
                             "uitextures/button_pressed" },
            },
            TiledButton
            {
                name = "cancelwaypoint", bordersize = 4, x = Scaled(16), y = screenH - bottomMargin + Scaled(40), w = Scaled(24),
                h = Scaled(24), graphics = { "uitextures/button_normal", "uitextures/button_pressed",
                                             "uitextures/button_over" },
                command = function() if NormalMode then NormalMode() end end,
            },

            -- The event log: a row per event, its time in the first column and its message in the second.
            -- A click on a row centres the map on the event.
            ListControl
            {
                name = "eventlog", x = math.floor(screenW * 0.3), y = screenH - bottomMargin + Scaled(6),
                w = math.floor(screenW * 0.4), h = bottomMargin - Scaled(12), font = { font, textSize, white },
                column1x = 0, column1w = Scaled(90), column2x = Scaled(96),
                column2w = math.floor(screenW * 0.4) - Scaled(110), hswl = true,
                TiledImage
                {
                    name = "scrollbar", x = math.floor(screenW * 0.4) - 12, y = 0, w = 12,
                    h = bottomMargin - Scaled(12), image = "uitextures/scrollbar", bordersize = 1,
                    NonUniformScaledImage
                    {
                        name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob",
                    },
                },
            },
        },
    }
end

-- Only where the game's window types exist; a harness that brings a geoscape of its own (the shell's
-- tests do) sets gNoGeoscapeScreen before running the file. The game's start sets gGeoscapeScreenLater: it
-- shows the main menu first and calls BuildGeoscapeScreen itself once the screen's pictures are loaded.
if NavigationBar and EarthView and not gNoGeoscapeScreen and not gGeoscapeScreenLater then
    BuildGeoscapeScreen()
end

return function()
    while true do
        WaitForMessage()
    end
end
