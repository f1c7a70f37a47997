#pragma once
// The off-screen image of the whole grid and the drawing and painting of its
// cells. Nothing here touches a widget: the board pane shows board_image,
// and zelm-tool renders boards with the very same code.
#include <cstdint>

#include <QImage>

struct Board;

// The zoom level, 4..12; the drawing scale is zoom / 4. A cell is
// 4 * zoom by 2 * zoom pixels.
extern std::uint8_t zoom;

// The grid at the current zoom, 36 * zoom by 24 * zoom pixels, RGB32.
extern QImage board_image;

// Gives board_image a new white image for zoom z; false (board_image kept)
// when it cannot be had.
bool make_board_image(int z);
// Lets tests reach the out-of-memory path: while set, make_board_image fails.
void set_board_image_failure(bool fail);

inline constexpr int brick_width = 16;
inline constexpr int brick_height = 8;

// Copies a 16 x 8 brick (indexed or RGB32) into an RGB32 image as a
// 4z x 2z block at (left, top), by pixel replication: target column x shows
// source column x * 16 / (4z), and likewise for lines. Drawing the pixels
// straight is many times faster than a scaled painter draw of an indexed image.
void stretch_brick(QImage& target, int left, int top, const QImage& brick, int z);

// Draws one cell of the current board into board_image, in the palette of
// its own code whatever current_palette is.
void draw_cell(int column, int row);
// Draws every cell of board `b` (blank when null) into `target`, an RGB32
// image of at least 36z by 24z pixels, the same way draw_cell draws.
void draw_board(QImage& target, int z, const Board* b);
// Stores the code of a picker entry into a cell and draws it; 1 when the cell
// changed, 0 when it already held that code or lies outside the grid.
int paint_cell(int column, int row, int entry);
