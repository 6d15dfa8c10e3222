-- The intercept dialog: every aircraft of every base, the nearest base first, with its flight time to
-- the target, fuel, ammunition, hull and status. The geoscape opens it with
-- DisplayDialog { "scripts/interceptdialog.lua", targetName = ... }, time locked; the dialog reads the
-- target from its description and fills the title "target" and the list "airplanelist" itself. The player
-- selects one aircraft or a squadron of one base; "launch" sends it. Either way out ends with
-- MessageBoxClosed, which starts the clock again.
local t = gDialogTable or {}
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 720, 360
local white = { 1, 1, 1, 1 }
local grey = { 0.75, 0.8, 0.9, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = "fonts/skarvelans.mvec"
local centred = 5
local listTop, listH = 64, 236
local listW = boxW - 32
-- x, width and heading of each column.
local columns =
{
    { 0, 150, "InterceptDialog.Aircraft" }, { 150, 120, "InterceptDialog.Base" },
    { 270, 70, "InterceptDialog.Time" }, { 340, 70, "ACAutoresolveDlg.Fuel" },
    { 410, 70, "ACAutoresolveDlg.Ammo" }, { 480, 70, "ACAutoresolveDlg.Health" },
    { 550, 120, "InterceptDialog.Status" },
}

local list =
{
    name = "airplanelist", x = 16, y = listTop, w = listW, h = listH, selectionLimit = 4,
    font = { font, 12, white }, hcolor = { 0.2, 0.3, 0.6, 1 },
    TiledImage
    {
        name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    },
}
for index, column in ipairs(columns) do
    list["column" .. index .. "x"] = column[1]
    list["column" .. index .. "w"] = column[2]
end

local frame =
{
    name = "interceptframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
    w = boxW, h = boxH, movable = true, target = t.targetName or "",
    ScalingText { name = "target", x = 16, y = 10, w = boxW - 32, h = 24, label = "", flags = centred,
        font = { font, 18, white } },
}
for index, column in ipairs(columns) do
    frame[#frame + 1] = ScalingText
    {
        name = "heading" .. index, x = 16 + column[1], y = listTop - 22, w = column[2], h = 18, label = column[3],
        flags = centred, font = { font, 11, grey },
    }
end
frame[#frame + 1] = ListControl(list)
frame[#frame + 1] = TiledButton
{
    name = "launch", x = 24, y = boxH - 46, w = 180, h = 30, graphics = buttonGraphics, bordersize = 6,
    label = "Launch", font = { font, 14, white }, flags = centred, close = true, default = true,
    command = function() OnLaunchButton() MessageBoxClosed() end,
}
frame[#frame + 1] = TiledButton
{
    name = "close", x = boxW - 204, y = boxH - 46, w = 180, h = 30, graphics = buttonGraphics, bordersize = 6,
    label = "Close", font = { font, 14, white }, flags = centred, close = true, cancel = true,
    command = function() MessageBoxClosed() end,
}

MakeDialog { name = "interceptdialog", InterceptDialog(frame) }
