-- A test screen of the equipment widgets on a 320 x 240 screen: a soldier equipment view holding a 3 x 3
-- backpack grid of 20-pixel cells (one item already in cell "item2_3"), an armour slot, a stores source to
-- drag from, a repeat button and a background behind it all. The code that opens it gives the sources their
-- objects and the background its pictures.
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local backpack = 1

MakeDialog
{
    name = "equipshowcase",
    Background { name = "background", x = 0, y = 0, w = 320, h = 240 },
    SoldierEquipView
    {
        name = "sequipview", x = 0, y = 0, w = 320, h = 240,
        InventoryContainer
        {
            name = "backpack", x = 100, y = 40, w = 60, h = 60, location = backpack,
            InventorySlot { name = "slot1_1", x = 0, y = 0, w = 20, h = 20 },
            InventorySlot { name = "slot1_2", x = 20, y = 0, w = 20, h = 20 },
            InventorySlot { name = "slot1_3", x = 40, y = 0, w = 20, h = 20 },
            InventorySlot { name = "slot2_1", x = 0, y = 20, w = 20, h = 20 },
            InventorySlot { name = "slot2_2", x = 20, y = 20, w = 20, h = 20 },
            InventorySlot { name = "slot2_3", x = 40, y = 20, w = 20, h = 20 },
            InventorySlot { name = "slot3_1", x = 0, y = 40, w = 20, h = 20 },
            InventorySlot { name = "slot3_2", x = 20, y = 40, w = 20, h = 20 },
            InventorySlot { name = "slot3_3", x = 40, y = 40, w = 20, h = 20 },
            DragSource { name = "item2_3:weapon.knife", x = 40, y = 20, w = 20, h = 20 },
        },
        ArmourSlot { name = "armour", x = 200, y = 40, w = 40, h = 60 },
        DragSource { name = "stores", x = 10, y = 40, w = 20, h = 20 },
        RCButton
        {
            name = "repeat", x = 10, y = 200, w = 60, h = 24, graphics = buttonGraphics, label = "#More",
            font = { "fonts/skarvelans.mvec", 12, white },
        },
    },
}
