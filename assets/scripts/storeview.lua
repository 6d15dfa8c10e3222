-- The stores tab of the management screen, built into the screen's content area ("screenHost"), whose
-- size the background publishes as hww and hwh. The view ("storeview") shows one half at a time: the sale
-- half ("saleview", list "sourceitems") or the transfer half ("transferview", list "destitems"); the
-- speech bubble's buttons switch them. The view fills both lists (one row per item in the five columns
-- given here), the destination combo "dstbase" and every value text; the texts written here are the
-- captions. Both halves' confirm buttons call "MakeSale".
local w = math.floor(hww or 1400)
local h = math.floor(hwh or 800)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(16 * screenH / 1080))
local rowH = size + 6
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local labelFont = { font, size, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }

local margin = math.floor(w * 0.02)
local listW = math.floor(w * 0.66)
local sideX = margin + listW + margin
local sideW = w - sideX - margin
local listY = margin + 2 * rowH + 8
local footY = h - margin - 2 * rowH - 8
local listH = footY - listY - 8

local ScrollBar = dofile("scripts/scrollbar.lua")

local function Label(name, x, y, width, label, flags)
    return ScalingText
    {
        name = name, x = x, y = y, w = width, h = rowH, label = label or "#", flags = flags or 4, font = labelFont,
    }
end

-- A list of five columns with their captions above it.
local fractions = { 0.30, 0.16, 0.18, 0.20, 0.16 }
local function Columns(list, captions, children)
    local cx = 0
    for i, f in ipairs(fractions) do
        local cw = math.floor((listW - 12) * f)
        list["column" .. i .. "x"] = cx
        list["column" .. i .. "w"] = cw
        children[#children + 1] = Label(nil, margin + cx, listY - rowH - 4, cw, captions[i], i == 1 and 4 or 5)
        cx = cx + cw
    end
    list[#list + 1] = ScrollBar(list.w - 12, list.h)
    children[#children + 1] = ListControl(list)
end

local function Funds(children)
    children[#children + 1] = Label(nil, sideX, footY, math.floor(sideW / 2), "StoreView.Funds")
    children[#children + 1] = Label("currfundslabel", sideX + math.floor(sideW / 2), footY, math.floor(sideW / 2))
end

local function Confirm(children, label)
    children[#children + 1] = TiledButton
    {
        name = "confirmbtn", x = sideX, y = footY + rowH + 8, w = sideW, h = rowH + 8, graphics = buttonGraphics,
        bordersize = 6, label = label, font = labelFont, flags = 5, command = function() MakeSale() end,
    }
end

local sale =
{
    name = "saleview", x = 0, y = 0, w = w, h = h,
    Label(nil, margin, margin, listW, "StoreView.SaleHeader"),
    Label(nil, margin, footY, math.floor(listW / 2), "StoreView.SaleValue"),
    Label("tvslabel", margin + math.floor(listW / 2), footY, math.floor(listW / 2)),
    NonUniformScaledImage
    {
        name = "itemdescimage", x = sideX, y = listY, w = sideW, h = math.floor(sideW * 0.6),
        image = "uitextures/transparent",
    },
    ListControl
    {
        name = "itemdesctext", x = sideX, y = listY + math.floor(sideW * 0.6) + 8, w = sideW,
        h = footY - listY - math.floor(sideW * 0.6) - 16, font = labelFont, drawSelection = false,
        ScrollBar(sideW - 12, footY - listY - math.floor(sideW * 0.6) - 16),
    },
}
Columns({ name = "sourceitems", x = margin, y = listY, w = listW, h = listH, font = labelFont },
    { "StoreView.Item", "StoreView.Price", "StoreView.Quantity", "StoreView.Sell", "StoreView.Value" }, sale)
Funds(sale)
Confirm(sale, "StoreView.SellConfirm")

local comboW = math.floor(sideW)
local transfer =
{
    name = "transferview", x = 0, y = 0, w = w, h = h,
    Label("srcbase", margin, margin, listW),
    Label(nil, sideX, margin, sideW, "StoreView.Destination"),
    ComboBox
    {
        name = "dstbase", x = sideX, y = margin + rowH + 4, w = comboW, h = rowH,
        NonUniformScaledButton
        {
            name = "combobutton", x = 0, y = 0, w = rowH, h = rowH,
            graphics = { "uitextures/combobutton", "uitextures/combobutton", "uitextures/combobutton" },
        },
        ScalingText { name = "textlabel", x = rowH + 2, y = 0, w = comboW - rowH - 2, h = rowH, label = "", font = labelFont, flags = 4 },
        TiledImage
        {
            name = "dstpanel", x = 0, y = rowH, w = comboW, h = rowH * 6, image = "uitextures/combopanel", bordersize = 1,
            ListControl
            {
                name = "listcontrol", x = 1, y = 1, w = comboW - 2, h = rowH * 6 - 2, font = labelFont,
                ScrollBar(comboW - 14, rowH * 6 - 2),
            },
        },
    },
    Label(nil, margin, footY, math.floor(listW / 2), "StoreView.TransferCost"),
    Label("tcotlabel", margin + math.floor(listW / 2), footY, math.floor(listW / 2)),
    Label(nil, sideX, listY + 8 * rowH, math.floor(sideW / 2), "StoreView.From"),
    Label("leftbasename", sideX + math.floor(sideW / 2), listY + 8 * rowH, math.floor(sideW / 2)),
    Window
    {
        name = "transitpanel", x = sideX, y = listY + 9 * rowH, w = sideW, h = rowH,
        Label("eatlabel", 0, 0, sideW),
    },
}
Columns({ name = "destitems", x = margin, y = listY, w = listW, h = listH, font = labelFont },
    { "StoreView.Item", "StoreView.AtBase", "StoreView.Transfer", "StoreView.AtDestination", "StoreView.Cost" },
    transfer)
Funds(transfer)
Confirm(transfer, "StoreView.TransferConfirm")

MakeDialog
{
    StoreView
    {
        name = "storeview", x = 0, y = 0, w = w, h = h,
        Window(sale),
        Window(transfer),
    },
}
