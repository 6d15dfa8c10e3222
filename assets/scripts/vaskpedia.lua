-- The encyclopedia, opened with DoModal("scripts/vaskpedia.lua"). The window ("vaskpediaWnd") lists the
-- unlocked entries by category in "knowledges", shows the chosen entry's picture in "image" and its titled
-- description in "description", and fills the panel of "dataHolder" that the entry's interface names with
-- the figures of its rules record (each figure is the right-hand text of a dotted label; the captions are
-- written here). "Close" shows the next entry waiting to be presented, or closes the encyclopedia.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local w = math.min(screenW, 1000)
local h = math.min(screenH, 700)
local size = math.max(11, math.floor(15 * screenH / 1080))
local rowH = size + 6
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local listFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5

local margin = 16
local listW = math.floor(w * 0.26)
local pageX = margin + listW + margin
local pageW = w - pageX - margin
local imageH = math.floor(h * 0.42)
local imageW = math.floor(pageW * 0.55)
local panelX = pageX + imageW + margin
local panelW = w - panelX - margin
local descriptionY = margin + imageH + margin
local buttonH = rowH + 10
local descriptionH = h - descriptionY - buttonH - 2 * margin

local ScrollBar = dofile("scripts/scrollbar.lua")

-- A panel of figures: one dotted label per { name, caption } row.
local function Panel(name, rows)
    local panel = { name = name, x = 0, y = 0, w = panelW, h = #rows * rowH, justifyDots = true }
    for index, row in ipairs(rows) do
        panel[#panel + 1] = DottedLabel
        {
            name = row[1], x = 0, y = (index - 1) * rowH, w = panelW, h = rowH, left = row[2], right = "#",
            font = listFont,
        }
    end
    return DottedLabelsContainer(panel)
end

local craftRows = {
    { "statspeed", "VPD.Speed" }, { "statrange", "VPD.Range" }, { "stataccel", "VPD.Acceleration" },
    { "statturnrate", "VPD.TurnRate" }, { "statradar", "VPD.Radar" }, { "statdurab", "VPD.Durability" },
    { "stathardpt", "VPD.Hardpoints" }, { "statpurcost", "VPD.Price" }, { "statmancost", "VPD.Upkeep" },
}
local alienCraftRows = {
    { "statspeed", "VPD.Speed" }, { "stataccel", "VPD.Acceleration" }, { "statturnrate", "VPD.TurnRate" },
    { "statdurab", "VPD.Durability" },
}
local craftWeaponRows = {
    { "stat1", "VPD.Class" }, { "stat2", "VPD.Damage" }, { "stat3", "VPD.Range" }, { "stat4", "VPD.LockTime" },
    { "stat5", "VPD.Ammunition" }, { "stat6", "VPD.FireRate" }, { "stat7", "VPD.Arc" },
    { "stat8", "VPD.ProjectileSpeed" }, { "stat9", "VPD.ProjectileTurn" },
}
local vehicleRows = {
    { "stat1", "VPD.Durability" }, { "stat2", "VPD.ActionPoints" }, { "stat3", "VPD.Accuracy" },
    { "stat4", "VPD.Reflexes" }, { "stat5", "VPD.Kinetic" }, { "stat6", "VPD.Energy" },
    { "stat7", "VPD.Incendiary" }, { "stat8", "VPD.Chemical" }, { "stat9", "VPD.Price" },
    { "stat10", "VPD.Upkeep" }, { "stat11", "VPD.Space" },
}
local weaponRows = {
    { "stat1", "VPD.Damage" }, { "stat4", "VPD.Range" }, { "stat5", "VPD.Clip" }, { "stat7", "VPD.Hands" },
    { "stat8", "VPD.Weight" },
}
local armourRows = {
    { "stat1", "VPD.Kinetic" }, { "stat2", "VPD.Energy" }, { "stat3", "VPD.Incendiary" },
    { "stat4", "VPD.Chemical" }, { "stat5", "VPD.Weight" }, { "stat6", "VPD.Vision" },
}

MakeDialog
{
    name = "vaskpedia",
    Vaskpedia
    {
        name = "vaskpediaWnd", x = math.floor((screenW - w) / 2), y = math.floor((screenH - h) / 2), w = w, h = h,
        image = "uitextures/blackwhiteframe", bordersize = 4,
        knsize = 1.0, catsize = 1.15, desctitlesize = math.floor(size * 1.6), desctitlebold = true,
        desctitlefont = font,
        ListControl
        {
            name = "knowledges", x = margin, y = margin, w = listW, h = h - 2 * margin, font = listFont,
            hcolor = { 0.2, 0.3, 0.6, 1 },
            ScrollBar(listW - 12, h - 2 * margin),
        },
        NonUniformScaledImage { name = "image", x = pageX, y = margin, w = imageW, h = imageH },
        Window
        {
            name = "dataHolder", x = panelX, y = margin, w = panelW, h = imageH,
            Panel("AC", craftRows),
            Panel("UFO", alienCraftRows),
            Panel("ACW", craftWeaponRows),
            Panel("VH", vehicleRows),
            Panel("VHW", {}),
            Panel("WEP", weaponRows),
            Panel("ARM", armourRows),
        },
        ListControl
        {
            name = "description", x = pageX, y = descriptionY, w = pageW, h = descriptionH, font = listFont,
            drawSelection = false,
            ScrollBar(pageW - 12, descriptionH),
        },
        TiledButton
        {
            name = "vaskpediaclose", x = w - margin - 160, y = h - margin - buttonH, w = 160, h = buttonH,
            graphics = buttonGraphics, bordersize = 6, label = "Close", font = listFont, flags = centred,
            default = true, command = function() CloseVaskpedia() end,
        },
    },
}
