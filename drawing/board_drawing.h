#pragma once
// Drawing boards into images. Nothing here touches a widget or a document:
// the board pane, the overview and zelm-tool's render draw with the very
// same code.
#include <cstdint>
#include <functional>

#include <QImage>

struct Board;
class BrickImages;

inline constexpr int brick_width = 16;
inline constexpr int brick_height = 8;

// A white RGB32 image of the whole grid at zoom z, 36z by 24z pixels; a null
// image when it cannot be had.
QImage make_board_image(int z);
// How a view gets its board image for a zoom: make_board_image in the
// editor; a test's may fail.
using BoardImageMaker = std::function<QImage(int zoom)>;

// Copies a 16 x 8 brick (indexed or RGB32) into an RGB32 image as a
// 4z x 2z block at (left, top), by pixel replication: target column x shows
// source column x * 16 / (4z), and likewise for lines. Drawing the pixels
// straight is many times faster than a scaled painter draw of an indexed image.
void stretch_brick(QImage& target, int left, int top, const QImage& brick, int z);

// Draws one cell of board `b` (blank when null) into `target` at zoom z, in
// the palette of its own code.
void draw_cell(QImage& target, int z, const Board* b, const BrickImages& images, int column, int row);
// Draws every cell of board `b` (blank when null) into `target`, an RGB32
// image of at least 36z by 24z pixels.
void draw_board(QImage& target, int z, const Board* b, const BrickImages& images);
