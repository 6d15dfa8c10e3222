-- One cell of the base view's grid, built into the grid ("buildinglayout"). The view names it
-- "bt<column><row>", places and sizes it itself, and lays the buildings' pictures over the cells.
MakeDialog
{
    NonUniformScaledImage { name = "buildingbase", x = 0, y = 0, w = 8, h = 8, image = "ui_screens/ui_base/grid_cell" },
}
