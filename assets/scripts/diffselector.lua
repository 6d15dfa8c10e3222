-- The new-game dialog of the main menu, run inside the menu's dialog host: the four difficulties as a
-- radio group, the chosen one's picture and description, the ironman switch (a lock beside it for the
-- hardest difficulty) and the explanatory tooltips switch. Start leaves the menu and begins the campaign.
local w = math.floor(mainMenuHostW or 640)
local h = math.floor(mainMenuHostH or 420)
local scale = mmScaleY or 1
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", math.floor(16 * scale), white }
local titleFont = { "fonts/skarvelans.mvec", math.floor(22 * scale), white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local toggleGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
    "uitextures/button_pressed" }
local centred = 5
local leftMiddle = 4
local wrapped = 0
local rowH = math.floor(34 * scale)
local choiceW = math.floor(w * 0.3)
local pictureX = choiceW + 30
local pictureW = w - pictureX - 20
local pictureH = math.floor(pictureW * 160 / 256)
local checkSize = math.floor(20 * scale)
local lockSize = 14

-- A window made by a description takes its radio-group mark from BeginGroup() alone, never from a
-- "beginGroup" field: the first button of a group is made right after that mark.
local function FirstOfGroup(make)
    return function()
        SetBeginGroup()
        make()
    end
end

local function Difficulty(name, index, label)
    local button = TiledButton
    {
        name = name, x = 0, y = index * (rowH + 8), w = choiceW, h = rowH, type = kRadio,
        graphics = toggleGraphics, bordersize = 6, label = label, font = font, flags = centred,
        command = function() DiffChanged(index) end,
    }
    return index == 0 and FirstOfGroup(button) or button
end

local function Switch(name, y, label)
    return TiledButton
    {
        name = name, x = 20, y = y, w = checkSize, h = checkSize, type = kToggle, graphics = toggleGraphics,
        bordersize = 2,
    }, Text
    {
        name = name .. "label", x = 28 + checkSize, y = y, w = choiceW, h = checkSize, label = label,
        font = font, flags = leftMiddle,
    }
end

local switchY = 60 + 4 * (rowH + 8) + 20
local ironman, ironmanLabel = Switch("ironman", switchY, "DiffSelect.ironman")
local tooltips, tooltipsLabel = Switch("tooltipenable", switchY + checkSize + 12, "DiffSelect.tooltips")

MakeDialog
{
    DiffSelector
    {
        name = "diffselectorwnd", x = 0, y = 0, w = w, h = h,
        TiledImage { name = "diffselectorpanel", x = 0, y = 0, w = w, h = h, image = "uitextures/frametop", bordersize = 4 },
        Text { name = "diffselecttitle", x = 20, y = 14, w = w - 40, h = 30, label = "DiffSelect.Title", font = titleFont },
        Window
        {
            name = "difficulties", x = 20, y = 60, w = choiceW, h = 4 * (rowH + 8),
            Difficulty("easy", 0, "DiffSelect.easydiff"),
            Difficulty("normal", 1, "DiffSelect.normdiff"),
            Difficulty("veteran", 2, "DiffSelect.vetdiff"),
            Difficulty("superhuman", 3, "DiffSelect.shdiff"),
        },
        ironman, ironmanLabel,
        NonUniformScaledImage
        {
            name = "ironmanlock", x = 32 + checkSize + choiceW, y = switchY + math.floor((checkSize - lockSize) / 2),
            w = 0, h = 0, image = "uitextures/ironmanlock",
        },
        tooltips, tooltipsLabel,
        NonUniformScaledImage { name = "DiffImage", x = pictureX, y = 60, w = pictureW, h = pictureH, image = "diffimages/normal" },
        ScalingText
        {
            name = "DiffDesc", x = pictureX, y = 70 + pictureH, w = pictureW, h = h - pictureH - 140,
            label = "", font = font, flags = wrapped,
        },
        TiledButton
        {
            name = "startgame", x = w - 20 - math.floor(w * 0.25), y = h - rowH - 16, w = math.floor(w * 0.25), h = rowH,
            graphics = buttonGraphics, bordersize = 6, label = "DiffSelect.start", font = font, flags = centred,
            -- The menu goes first: the campaign's first dialog opens over the geoscape.
            command = function() PopModal("mainmenu") OnStartGame() end,
        },
    },
}
