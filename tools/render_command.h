#pragma once
// zelm-tool render: a board set file drawn to a PNG picture with the editor's
// own cell drawing. It needs no QGuiApplication: the brick bitmaps and the
// PNG writer are built into Qt's GUI library, and nothing is drawn as text.
#include <string>
#include <vector>

inline constexpr const char* render_usage =
    "usage: zelm-tool render IN OUT.png [--board N] [--zoom Z]\n"
    "  draws board N (0-based) of IN, or all boards four to a row with grey\n"
    "  between them, at zoom Z (4..12, default 4; a cell is 4Z x 2Z pixels),\n"
    "  each cell in the palette it was painted in";

// `args` are the words after "render". Returns 0 when OUT was written (or the
// usage was asked for with --help, on standard output), 1 when the file
// cannot be read or drawn or OUT cannot be written (one line on standard
// error naming the file), 2 on wrong arguments (the reason on standard
// error).
int run_render(const std::vector<std::string>& args);
