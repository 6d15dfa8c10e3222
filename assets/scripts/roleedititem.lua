-- One row of the role list: the role's picture and its name. The role editor runs this with its list as
-- the parent, renames the row and both windows, and sets the picture and the text.
local width = math.floor(roleEditRowWidth or 360)
local height = math.floor(roleEditRowHeight or 48)
local size = math.floor(roleEditTextSize or 16)
local unused = "uitextures/roles/unused"
MakeDialog
{
    Window
    {
        name = "soldierroleitem", x = 0, y = 0, w = width, h = height,
        NonUniformScaledButton
        {
            name = "soldierrolebutton", x = 2, y = 2, w = height - 4, h = height - 4,
            graphics = { unused, unused .. "_mouseover", unused .. "_mouseover" },
        },
        ScalingText
        {
            name = "soldierrolename", x = height + 8, y = 0, w = width - height - 8, h = height, label = "",
            flags = 4, font = { "fonts/skarvelans.mvec", size, { 1, 1, 1, 1 } },
            hoverFontColor = { 0.95, 0.8, 0.3, 1 },
        },
    },
}
