#pragma once

// Tool numbers of the board's tool switch. Numbers missing here (and any number outside 0 to
// 39) are accepted by the switch and select no tool.
namespace ZW_IBOARD_ENUM {

enum ModeType : int {
    None = 0,
    Selector = 1,
    Text = 2,
    PathErase = 3,
    ObjectErase = 4,
    Pencil = 5,
    Line = 9,
    DotLine = 11,
    EndArrowLine = 13,
    StartArrowLine = 15,
    DoubleArrowLine = 17,
    Circle = 19,
    Ellipse = 20,
    Rectangle = 21,
    Parallelogram = 23,
    IsoscelesTriangle = 24,
    Triangle = 25,
    Pentagon = 26,
    Hexagon = 27,
    Octagon = 28,
    Star = 29,
    WaveLine = 30,
    Cube = 32,
    Cone = 33,
    Cylinder = 34,
    Dihedral = 36,
    Hemisphere = 37,
    TriangularPyramid = 38,
    Ball = 39,
};

} // namespace ZW_IBOARD_ENUM
