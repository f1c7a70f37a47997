#include "tools/render_command.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "files/board_set_file.h"
#include "panes/board_drawing.h"
#include "panes/brick_images.h"
#include "panes/selections.h"
#include "platform/console_platform.h"

namespace {

constexpr int sheet_columns = 4;  // boards per row of a sheet
constexpr int sheet_gap = 4;      // grey pixels between boards
const QColor sheet_grey(128, 128, 128);

struct RenderRequest {
  std::string in;
  std::string out;
  std::optional<long> board;
  int zoom = 4;
  int palette = 0;
};

// A whole decimal number within [low, high], or nothing.
std::optional<long> parse_number(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".png";
}

std::optional<RenderRequest> parse_args(const std::vector<std::string>& args) {
  RenderRequest r;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.rfind("--", 0) == 0) {
      std::string name = a;
      std::string value;
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      } else {
        if (i + 1 >= args.size()) return std::nullopt;
        value = args[++i];
      }
      if (name == "--board") {
        auto n = parse_number(value, 0, max_file_boards);
        if (!n) return std::nullopt;
        r.board = *n;
      } else if (name == "--zoom") {
        auto n = parse_number(value, 4, 12);
        if (!n) return std::nullopt;
        r.zoom = static_cast<int>(*n);
      } else if (name == "--palette") {
        auto n = parse_number(value, 0, palette_count - 1);
        if (!n) return std::nullopt;
        r.palette = static_cast<int>(*n);
      } else {
        return std::nullopt;
      }
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2 || operands[0].empty() || !ends_with_png(operands[1])) return std::nullopt;
  r.in = operands[0];
  r.out = operands[1];
  return r;
}

void fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "zelm-tool: %s: %s\n", file.c_str(), reason.c_str());
}

// Puts back the editor state that rendering borrows, so that a caller in the
// same process (a test) finds it as it was.
struct DrawingStateGuard {
  std::uint8_t saved_zoom = zoom;
  std::uint8_t saved_palette = current_palette;
  QImage saved_image = board_image;
  ~DrawingStateGuard() {
    zoom = saved_zoom;
    current_palette = saved_palette;
    board_image = saved_image;
    recolour_bricks(palettes[current_palette], 255);
  }
};

// Every cell of the current board into board_image, row by row.
void draw_board() {
  for (int row = 0; row < board_rows; ++row)
    for (int column = 0; column < board_columns; ++column) draw_cell(column, row);
}

}  // namespace

int run_render(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s\n", render_usage);
    return 0;
  }
  const std::optional<RenderRequest> request = parse_args(args);
  if (!request) {
    std::fprintf(stderr, "%s\n", render_usage);
    return 2;
  }
  const RenderRequest& r = *request;

  std::error_code ec;
  if (std::filesystem::is_directory(r.in, ec)) {
    fail(r.in, "is a folder, not a board set file");
    return 1;
  }
  std::ifstream file_in(r.in, std::ios::binary);
  if (!file_in) {
    fail(r.in, std::string("cannot open: ") + std::strerror(errno));
    return 1;
  }
  std::ostringstream bytes;
  bytes << file_in.rdbuf();
  if (file_in.bad()) {
    fail(r.in, "cannot read");
    return 1;
  }
  // The reader passes over a file too short for the count without a word;
  // every other failure it names itself.
  if (bytes.str().size() < 2) {
    fail(r.in, "too short to hold the board count");
    return 1;
  }
  std::istringstream in(bytes.str());
  platform::ConsoleBackend& console = platform::console_backend();
  const std::string saved_prefix = console.prefix;
  console.prefix = "zelm-tool: " + r.in + ": ";
  const int read = read_board_set(in);
  console.prefix = saved_prefix;
  if (!read) return 1;
  const int count = board_index(nullptr);
  if (r.board && *r.board >= count) {
    fail(r.in, "has no board " + std::to_string(*r.board) + " (it holds " + std::to_string(count) +
                   (count == 1 ? " board)" : " boards)"));
    return 1;
  }

  DrawingStateGuard guard;
  console.prefix = "zelm-tool: ";
  load_bricks();
  console.prefix = saved_prefix;
  zoom = static_cast<std::uint8_t>(r.zoom);
  current_palette = static_cast<std::uint8_t>(r.palette);
  recolour_bricks(palettes[current_palette], 255);
  if (!make_board_image(r.zoom)) {
    fail(r.out, "out of memory for the picture");
    return 1;
  }

  Board* const was_current = current_board;
  QImage picture;
  if (r.board) {
    current_board = first_board();
    for (long k = 0; k < *r.board; ++k) current_board = current_board->next;
    draw_board();
    picture = board_image;
  } else {
    const int w = board_image.width();
    const int h = board_image.height();
    const int columns = count < sheet_columns ? count : sheet_columns;
    const int rows = (count + sheet_columns - 1) / sheet_columns;
    const long long width = static_cast<long long>(columns) * (w + sheet_gap) - sheet_gap;
    const long long height = static_cast<long long>(rows) * (h + sheet_gap) - sheet_gap;
    // The painter's coordinates stay exact up to 32767 pixels.
    if (width <= 0x7FFF && height <= 0x7FFF)
      picture = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (picture.isNull()) {
      current_board = was_current;
      fail(r.out, "too many boards for one picture; choose one with --board");
      return 1;
    }
    picture.fill(sheet_grey);
    QPainter painter(&picture);
    int k = 0;
    for (current_board = first_board(); current_board; current_board = current_board->next, ++k) {
      draw_board();
      painter.drawImage((k % sheet_columns) * (w + sheet_gap), (k / sheet_columns) * (h + sheet_gap), board_image);
    }
  }
  current_board = was_current;

  // Written whole or not at all.
  QSaveFile file(QString::fromStdString(r.out));
  if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.flush() || !file.commit()) {
    const QString why = file.errorString();
    fail(r.out, "cannot write: " + (why.isEmpty() ? std::string("write failed") : why.toStdString()));
    return 1;
  }
  return 0;
}
