-- The battle screen, built on the battle's own modal layer when a battle starts or a saved one is
-- restored. Before it runs the game sets two globals:
--   gc_tileset  the battle's tileset name ("arctic", "farm", ..., "finalmission")
--   gc_time     "day" or "night"
-- The screen is two windows: the combat window ("GameWindow"), which is the battlefield and fills the
-- screen, and the heads-up display ("MainMenu") above it along the bottom edge. The combat window starts the
-- battle's loader once its children exist. Screens at least 1680 pixels wide take
-- combatguiexport_large.lua instead, which runs this script with a taller display (combatHudHeight).
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local hudH = combatHudHeight or 160

-- The display: the unit buttons stand in a strip along its top, on the upper edge of the background
-- picture, which fills the rest. The display finds every window below by its name, so a modder may move,
-- resize or restyle them freely; a window left out simply stays unused (only "gui_background" may be left
-- out without a note in the developer trace).
local scale = hudH / 160
local function S(v) return math.floor(v * scale) end
local stripH = S(36)
local backgroundW, backgroundH = S(1024), hudH - stripH
local bgX, bgY = math.floor((screenW - backgroundW) / 2), stripH
-- A place on the background picture (1024 x 124 before scaling) in the display's coordinates.
local function X(v) return bgX + S(v) end
local function Y(v) return bgY + S(v) end

local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local smallFont = { font, math.max(9, S(11)), white }
local labelFont = { font, math.max(10, S(13)), white }
local nameFont = { font, math.max(11, S(15)), white }
local centred = 5
local kToggle, kRadio = 1, 2
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local toggleGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
                         "uitextures/button_pressed" }

-- Buttons send their command words to the battle's command handler.
local function Send(command)
    return function() if GUIEventHandler then GUIEventHandler(command) end end
end

-- The display's own kinds of button, where the game has them; plain buttons otherwise.
local UnitButton = UnitToggleButton or Button
local ThrowButton = QuickThrowButton or Button
local HandButton = WeaponButton or Button

local function Bar(name, x, y, w, h, colour, colour2)
    return ProgressBar
    {
        name = name, x = x, y = y, w = w, h = h, barheight = h, barimage = "gui/hud/bar_fill",
        bgimage = "gui/hud/bar_back", bgtilebordersize = 1, barcolor = colour, barcolor2 = colour2 or colour,
        min = 0, max = 100,
    }
end

local hpColour, hpLost = { 0.2, 0.8, 0.3, 1 }, { 0.8, 0.2, 0.15, 1 }
local apColour, apReserved = { 0.25, 0.55, 1, 1 }, { 1, 0.77, 0, 1 }
local moraleColour = { 0.85, 0.75, 0.3, 1 }

local hud = { name = "gameGUI", x = 0, y = screenH - hudH, w = screenW, h = hudH, smallGUI = hudH < 200 }
local function Add(window) hud[#hud + 1] = window end

-- The background goes first: the windows after it are drawn over it, and a unit button that sinks behind
-- it is put back before it.
Add(Bitmap { name = "gui_background", x = bgX, y = bgY, image = "gui/hud/background", scale = scale })

-- The pictures of the unit, weapon and quick-throw buttons, one per button state (normal, pressed, under
-- the mouse, toggled), drawn at the sizes these buttons have at scale 1. The soldiers' mini-portrait pop-ups
-- come next: hovering a soldier's unit button shows its pop-up just under the strip, and the battle fills
-- them with the squad's portraits, names and roles. They go in before the panel, so that the display finds
-- the panel's own "soldierRoleImage" by that name; the battle lifts them over the panel when it fills them.
local function States(stem, count)
    local states = { "_normal", "_pressed", "_over", "_toggled" }
    local pictures = {}
    for i = 1, count do pictures[i] = "combathud/" .. stem .. states[i] end
    return pictures
end
local unitPictures = States("unitbutton", 4)
local handPictures = { primary_wep = States("weaponbutton_wide", 4) }
local narrowHandPictures = States("weaponbutton", 4)
local throwPictures = States("quickthrowbutton", 3)
local popupW, popupH = S(172), S(66)
for n = 1, 16 do
    local x = math.min(X(8) + (n - 1) * (S(40) + S(2)), bgX + backgroundW - popupW)
    Add(Window
    {
        name = "soldier" .. n .. "_miniPortraitPopup", x = x, y = bgY + S(2), w = popupW, h = popupH,
        NonUniformScaledImage { name = "miniPortraitBackground", x = 0, y = 0, w = popupW, h = popupH,
                                image = "combathud/miniportrait_popup" },
        NonUniformScaledImage
        {
            name = "miniPortraitFrame", x = S(4), y = S(4), w = S(46), h = S(58), image = "combathud/miniportrait_frame",
            NonUniformScaledImage { name = "miniPortrait", x = S(2), y = S(2), w = S(42), h = S(54) },
        },
        ScalingText { name = "soldierName", x = S(56), y = S(6), w = S(112), h = S(18), label = "#", font = labelFont },
        ScalingText { name = "soldierRole", x = S(80), y = S(40), w = S(88), h = S(18), label = "#", font = smallFont },
        NonUniformScaledImage { name = "soldierRoleImage", x = S(56), y = S(38), w = S(20), h = S(20) },
    })
end

-- The unit strip: sixteen soldiers, then three vehicles, each button with its number and small bars.
local unitW, unitH, unitGap = S(40), stripH - S(4), S(2)
local function UnitSlot(name, index, x, withMorale, command)
    local barW, barH = unitW - S(8), math.max(2, S(3))
    Add(UnitButton { name = name, x = x, y = bgY - unitH, w = unitW, h = unitH, type = kToggle,
                     command = Send(command), graphics = unitPictures, scale = scale })
    Add(Text { name = name .. "_number", x = x + S(2), y = bgY - unitH + S(1), w = S(16), h = S(12),
               label = "#" .. index, font = smallFont })
    Add(Bar(name .. "_hpbar", x + S(4), bgY - S(12), barW, barH, hpColour, hpLost))
    Add(Bar(name .. "_apbar", x + S(4), bgY - S(8), barW, barH, apColour, apReserved))
    if withMorale then
        Add(Bar(name .. "_moralebar", x + S(4), bgY - S(4), barW, barH, moraleColour))
        Add(NonUniformScaledImage { name = name .. "_roleimage", x = x + unitW - S(16), y = bgY - unitH + S(1),
                                    w = S(14), h = S(14) })
    end
end
for n = 1, 16 do
    UnitSlot("soldier" .. n, n, X(8) + (n - 1) * (unitW + unitGap), true, "soldier" .. n)
end
for n = 1, 3 do
    UnitSlot("vehicle" .. n, n, X(8) + (16 + n - 1) * (unitW + unitGap) + S(8), false, "vehicle" .. n)
end

-- The map levels, level 0 at the bottom.
for level = 0, 5 do
    Add(TiledButton
    {
        name = "camerazoomlevel_" .. level, x = X(9), y = Y(100 - level * 18), w = S(30), h = S(16), type = kToggle,
        graphics = toggleGraphics, bordersize = 3, label = "#" .. (level + 1), font = smallFont, flags = centred,
        command = Send("zoomlevel_" .. level),
    })
end

-- The selected unit's panel.
Add(Window { name = "soldierinfobg", x = X(48), y = Y(6), w = S(304), h = S(112) })
Add(NonUniformScaledImage { name = "soldierImage", x = X(52), y = Y(10), w = S(64), h = S(80) })
Add(NonUniformScaledImage { name = "vehicleImage", x = X(52), y = Y(10), w = S(64), h = S(80) })
Add(NonUniformScaledImage { name = "soldierRankImage", x = X(52), y = Y(94), w = S(20), h = S(20) })
Add(NonUniformScaledImage { name = "soldierRoleImage", x = X(74), y = Y(94), w = S(20), h = S(20) })
Add(NonUniformScaledImage { name = "soldierflag", x = X(96), y = Y(96), w = S(24), h = S(16) })
Add(NonUniformScaledImage { name = "bleedingWoundsIcon", x = X(330), y = Y(10), w = S(16), h = S(16),
                            image = "gui/hud/bleeding" })
Add(Text { name = "soldiername", x = X(124), y = Y(10), w = S(200), h = S(18), label = "#", font = nameFont })
local function StatRow(bar, value, y, colour, colour2)
    Add(Bar(bar, X(124), Y(y), S(130), S(10), colour, colour2))
    Add(Text { name = value, x = X(260), y = Y(y - 3), w = S(60), h = S(16), label = "#", font = smallFont })
end
StatRow("hpbar", "hpvalue", 34, hpColour, hpLost)
StatRow("apbar", "apvalue", 52, apColour, apReserved)
StatRow("moralebar", "moralevalue", 70, moraleColour)
Add(NonUniformScaledImage { name = "moralevalue_limiter", x = X(322), y = Y(67), w = S(14), h = S(14),
                            image = "gui/hud/morale_limit" })
Add(Button { name = "crouch", x = X(124), y = Y(88), w = S(26), h = S(26), command = Send("crouch") })
Add(NonUniformScaledImage { name = "crouchtoggle_on", x = X(125), y = Y(89), w = S(24), h = S(24),
                            image = "gui/hud/crouch_on" })
Add(NonUniformScaledImage { name = "crouchtoggle_off", x = X(125), y = Y(89), w = S(24), h = S(24),
                            image = "gui/hud/crouch_off" })
Add(Button { name = "toggle_roof", x = X(156), y = Y(88), w = S(26), h = S(26), command = Send("toggle_roof") })
Add(NonUniformScaledImage { name = "rooftoggle_on", x = X(157), y = Y(89), w = S(24), h = S(24),
                            image = "gui/hud/roof_on" })
Add(NonUniformScaledImage { name = "rooftoggle_off", x = X(157), y = Y(89), w = S(24), h = S(24),
                            image = "gui/hud/roof_off" })
Add(TiledButton
{
    name = "soldier_inv", x = X(188), y = Y(88), w = S(60), h = S(26), bordersize = 3, graphics = buttonGraphics,
    label = "GcGUI.Labels.Inventory", font = smallFont, flags = centred, command = Send("soldier_inv"),
})
-- Leaving the battle: the question that names the units left behind, whose confirmation ends the battle.
Add(TiledButton
{
    name = "leave_battle", x = X(254), y = Y(88), w = S(60), h = S(26), bordersize = 3,
    graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
    label = "GcGUI.Labels.Leave", font = smallFont, flags = centred,
    command = function() DisplayDialog { "scripts/soldierLeavingDialog.lua" } end,
})

-- The weapons: the wide button serves a two-handed item or a vehicle; the two narrow ones lie under it
-- and serve the two hands of a soldier whose first item is one-handed.
local function Hand(prefix, x, y, w, h, command)
    Add(HandButton { name = prefix, x = x, y = y, w = w, h = h, type = kToggle, command = Send(command),
                     graphics = handPictures[prefix] or narrowHandPictures, scale = scale })
end
Hand("first_weapon", X(362), Y(10), S(140), S(104), "primary_wep")
Hand("secondary_wep", X(508), Y(10), S(140), S(104), "secondary_wep")
Hand("primary_wep", X(362), Y(10), S(286), S(104), "primary_wep")
local function FireModes(prefix, x, y)
    for i, mode in ipairs({ "single_shot", "burst_fire", "melee_mode" }) do
        local name = prefix .. "_" .. mode
        local my = y + (i - 1) * S(22)
        Add(Button { name = name, x = x, y = my, w = S(26), h = S(20), type = kToggle, command = Send(name) })
        Add(NonUniformScaledImage { name = name .. "_img_inactive", x = x, y = my, w = S(26), h = S(20) })
        Add(NonUniformScaledImage { name = name .. "_img_active", x = x, y = my, w = S(26), h = S(20) })
    end
    Add(Text { name = prefix .. "_clip_size", x = x - S(60), y = y + S(82), w = S(80), h = S(16), label = "#",
               font = smallFont })
end
FireModes("primary_wep", X(470), Y(14))
FireModes("secondary_wep", X(616), Y(14))
Add(ScalingText { name = "first_wep_timer", x = X(368), y = Y(14), w = S(40), h = S(16), label = "#", font = labelFont })
Add(ScalingText { name = "second_wep_timer", x = X(514), y = Y(14), w = S(40), h = S(16), label = "#", font = labelFont })

-- Quick throw, reload and the spare clips.
Add(ThrowButton
{
    name = "grenade_selector", x = X(662), y = Y(10), w = S(94), h = S(64), command = Send("grenade_selector"),
    graphics = throwPictures, scale = scale,
    NonUniformScaledImage { name = "grenade_image", x = S(7), y = S(10), w = S(80), h = S(44) },
    ScalingText { name = "grenade_counter", x = S(60), y = S(44), w = S(30), h = S(16), label = "#", font = labelFont },
})
Add(Button
{
    name = "weapon_reload", x = X(662), y = Y(80), w = S(46), h = S(34), command = Send("weapon_reload"),
    NonUniformScaledImage { name = "ammo_image", x = S(5), y = S(6), w = S(36), h = S(22) },
})
Add(ScalingText { name = "ammo_counter", x = X(712), y = Y(88), w = S(44), h = S(18), label = "#", font = labelFont })

-- A window made by a description takes its radio-group mark from BeginGroup() alone, never from a
-- "beginGroup" field: the first button of a group is made right after that mark.
local function FirstOfGroup(make)
    return function()
        SetBeginGroup()
        make()
    end
end

-- The action-point reserve: five radio buttons with their labels and costs, and the marker on the chosen one.
local reserves = {
    { "no_reserve", "no_reserve_txt", nil, "GcGUI.Reserve.None", "no_reserve" },
    { "snap_reserve", "snap_reserve_txt", "snap_reserve_aps", "GcGUI.Reserve.Snap", "snap_reserve" },
    { "normal_reserve", "normal_reserve_txt", "normal_reserve_aps", "GcGUI.Reserve.Normal", "normal_shot_reserve" },
    { "aimed_reserve", "aimed_reserve_txt", "aimed_reserve_aps", "GcGUI.Reserve.Aimed", "aimed_reserve" },
    { "auto_reserve", "burst_reserve_txt", "burst_reserve_aps", "GcGUI.Reserve.Burst", "auto_reserve" },
}
for i, r in ipairs(reserves) do
    local y = Y(12 + (i - 1) * 21)
    local button = Button { name = r[1], x = X(792), y = y, w = S(220), h = S(19), type = kRadio,
                            on = i == 1, command = Send(r[5]) }
    Add(i == 1 and FirstOfGroup(button) or button)
    -- The label starts right of the marker, which stands at the button's left end.
    Add(Text { name = r[2], x = X(812), y = y + S(2), w = S(146), h = S(16), label = r[4], font = labelFont })
    if r[3] then
        Add(Text { name = r[3], x = X(962), y = y + S(2), w = S(46), h = S(16), label = "#-", font = labelFont })
    end
end
Add(NonUniformScaledImage { name = "ap_reserve_slider", x = X(792), y = Y(12), w = S(16), h = S(19),
                            image = "gui/hud/reserve_slider" })

-- The grenade selector: a pop-up over the weapons that lists up to six throwables with their counts and
-- what a throw costs. The battle hides it until the quick-throw button opens it.
local selector = {
    name = "grenadeselector_tile", x = X(362), y = Y(4), w = S(394), h = S(116),
    NonUniformScaledImage { name = "grenadeselector_bg", x = 0, y = 0, w = S(394), h = S(116),
                            image = "gui/hud/selector_panel" },
    ScalingText { name = "selected_grenade_name", x = S(10), y = S(6), w = S(374), h = S(16), label = "#",
                  font = labelFont },
    ScalingText { name = "throw_cost_text", x = S(10), y = S(80), w = S(120), h = S(14), label = "#", font = smallFont },
    ScalingText { name = "full_hands_text", x = S(136), y = S(80), w = S(120), h = S(14), label = "#", font = smallFont },
    ScalingText { name = "total_cost_text", x = S(262), y = S(80), w = S(120), h = S(14), label = "#", font = smallFont },
}
for i = 1, 6 do
    selector[#selector + 1] = Button
    {
        name = "grenade_select" .. i, x = S(10 + (i - 1) * 62), y = S(26), w = S(56), h = S(50),
        command = Send("grenade" .. i),
        NonUniformScaledImage { name = "grenade" .. i .. "_image", x = S(4), y = 0, w = S(48), h = S(50) },
        ScalingText { name = "grenade" .. i .. "_counter", x = S(30), y = S(34), w = S(24), h = S(14), label = "#",
                      font = smallFont },
    }
end
Add(Window(selector))

MakeDialog
{
    GameWindow { name = "gamewindow", x = 0, y = 0, w = screenW, h = screenH },
    MainMenu(hud),
}
