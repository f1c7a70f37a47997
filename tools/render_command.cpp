/*
 * Turns a board set file into a PNG picture, either of one chosen board or of a sheet with all of
 * them. The arguments first become a checked request or a reason for refusal, so no file is
 * touched on wrong usage. The boards are then read, the brick bitmaps loaded, and each board drawn
 * into one reused image that is the picture itself or is copied onto the sheet. The PNG is encoded
 * in memory before the output file is written. Wrong arguments give status 2, later failures 1.
 */
#include "tools/render_command.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <optional>
#include <variant>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"
#include "pane_tools/selections.h"
#include "platform/console_platform.h"
#include "tools/tool_options.h"
#include "tools/tool_streams.h"

namespace {

constexpr int sheet_columns = 4;  // boards per row of a sheet
constexpr int sheet_gap = 4;      // grey pixels between boards
const QColor sheet_grey(128, 128, 128);

struct RenderRequest {
  std::string in;
  std::string out;
  // Empty means a sheet of all boards.
  std::optional<long> board;
  int zoom = 4;
};

// A whole decimal number within [low, high], or nothing.
std::optional<long> parse_number(const std::string& text, long low, long high) {
  // Nine digits at most reach 999999999, which fits even a 32-bit long, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    // Signs and spaces are refused too, so "-1" and "+4" are not numbers here.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // Only A to Z are lowered, whatever the locale, so "OUT.PNG" passes as well.
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".png";
}

// The check and the conversion in parse_args share this function, so both keep to the same range.
std::optional<long> board_number(const std::string& value) { return parse_number(value, 0, max_file_boards - 1); }
std::optional<long> zoom_number(const std::string& value) { return parse_number(value, 4, 12); }

// The reasons a value of --board or --zoom is refused, as it is read.
std::string check_board(const std::string& value) {
  // An empty result means that the value is accepted.
  if (board_number(value)) return {};
  return "--board needs a board number from 0 to " + std::to_string(max_file_boards - 1) + ": '" + value + "'";
}
std::string check_zoom(const std::string& value) {
  if (zoom_number(value)) return {};
  return "--zoom needs a whole number from 4 to 12: '" + value + "'";
}

// The request, or the reason it is not one.
std::variant<RenderRequest, std::string> parse_args(const std::vector<std::string>& args) {
  const tool_options::Arguments a = tool_options::parse_arguments(
      {
          .command = "render",
          .operands = {"IN", "OUT.png"},
          .options = {{.names = {"--board"}, .check = check_board}, {.names = {"--zoom"}, .check = check_zoom}},
          .reading = tool_options::Reading::options_until_double_dash,
      },
      args);
  if (!a.ok()) return a.error;
  if (a.operands[0].empty()) return std::string("render: IN is empty");
  if (!ends_with_png(a.operands[1])) return "render: OUT must end in .png: " + a.operands[1];
  RenderRequest r;
  r.in = a.operands[0];
  r.out = a.operands[1];
  if (const auto board = a.value("--board")) r.board = board_number(*board);
  // The unchecked dereference relies on check_zoom having already accepted this same text.
  if (const auto zoom = a.value("--zoom")) r.zoom = static_cast<int>(*zoom_number(*zoom));
  return r;
}

void fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "zelm-tool: %s: %s\n", file.c_str(), reason.c_str());
}

}  // namespace

int run_render(const std::vector<std::string>& args) {
  // Help is recognised only as the sole argument; beside other words it goes to the parser.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s\n", render_usage);
    return 0;
  }
  const auto parsed = parse_args(args);
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "zelm-tool: %s\n%s\n", why->c_str(), render_usage);
    return 2;
  }
  const RenderRequest& r = std::get<RenderRequest>(parsed);

  std::vector<Board> boards;
  if (const BoardSetRead read = read_board_set_file(r.in, boards); !read.ok()) {
    fail(r.in, read_failure_text(read));
    return 1;
  }
  platform::ConsoleBackend& console = platform::console_backend();
  const std::string saved_prefix = console.prefix;
  const int count = static_cast<int>(boards.size());
  // The upper limit depends on the file, so it can be tested only after reading; with 3 boards, 2
  // is the last valid number.
  if (r.board && *r.board >= count) {
    fail(r.in, "has no board " + std::to_string(*r.board) + " (it holds " + std::to_string(count) +
                   (count == 1 ? " board)" : " boards)"));
    return 1;
  }

  BrickImages bricks;
  // The console backend is shared, so its prefix is changed only while the bricks load and then
  // put back.
  console.prefix = "zelm-tool: ";
  bricks.load_bricks();
  console.prefix = saved_prefix;
  // Each cell is drawn in the palette of its own code.
  QImage board_image = make_board_image(r.zoom);
  if (board_image.isNull()) {
    fail(r.out, "out of memory for the picture");
    return 1;
  }

  QImage picture;
  if (r.board) {
    draw_board(board_image, r.zoom, &boards[static_cast<std::size_t>(*r.board)], bricks);
    picture = board_image;
  } else {
    const int w = board_image.width();
    const int h = board_image.height();
    const int columns = count < sheet_columns ? count : sheet_columns;
    // Rounds up: 5 boards give (5 + 3) / 4 = 2 rows.
    const int rows = (count + sheet_columns - 1) / sheet_columns;
    // The last column has no gap after it, hence the subtraction; the height works likewise.
    const long long width = static_cast<long long>(columns) * (w + sheet_gap) - sheet_gap;
    const long long height = static_cast<long long>(rows) * (h + sheet_gap) - sheet_gap;
    // The painter's coordinates stay exact up to 32767 pixels.
    if (width > 0x7FFF || height > 0x7FFF) {
      fail(r.out, "too many boards for one picture; choose one with --board");
      return 1;
    }
    picture = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (picture.isNull()) {
      fail(r.out, "out of memory for the picture");
      return 1;
    }
    // A new QImage has undefined pixels; the fill colours the gaps and any unused places in the
    // last row.
    picture.fill(sheet_grey);
    // The painter ends with this block, before the picture is saved.
    QPainter painter(&picture);
    int k = 0;
    for (const Board& b : boards) {
      draw_board(board_image, r.zoom, &b, bricks);
      // Copies the board before the next one overwrites the shared image; k = 5 lands in column 1,
      // row 1, at (w + 4, h + 4).
      painter.drawImage((k % sheet_columns) * (w + sheet_gap), (k / sheet_columns) * (h + sheet_gap), board_image);
      ++k;
    }
  }

  // Written whole or not at all.
  std::string why;
  // Encoding to memory first means a failed encoding leaves the output path untouched.
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    fail(r.out, "out of memory for the picture");
    return 1;
  }
  const bool saved = tool_files::save_file(
      r.out,
      [&](std::ostream& out) { return static_cast<bool>(out.write(png.constData(), png.size())); }, "cannot write",
      why);
  if (!saved) {
    fail(r.out, why);
    return 1;
  }
  return 0;
}
