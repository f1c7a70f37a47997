// zelm-tool render: the picture equals what the board pane shows, the sheet
// layout, and the errors.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <sstream>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "pane_tools/tool_box.h"
#include "drawing/brick_images.h"
#include "document/board_document.h"
#include "pane_tools/selections.h"
#include "tools/render_command.h"
#include "tests/whole_file.h"

namespace {

// A board set file of `n` boards whose cells run through many codes and
// palettes, each board different.
std::string board_file(int n) {
  // The file opens with the board count, high byte first: 5 boards give 00 05.
  std::string bytes{static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
  const int kinds[] = {0, 1, 2, 3, 4, 8, 9, 10};
  const int fixed[] = {0x04, 0x08, 0x09, 0x0B, 0x0C, 0xFF, 0xE2};
  for (int b = 0; b < n; ++b) {
    // Two bytes precede the cells of each board, so a board takes 110 bytes with its 108 cells.
    bytes += "\xFF\xFF";
    for (int i = 0; i < board_cells; ++i) {
      // Shifting by 7 for each board starts the pattern at another place, which makes the boards
      // differ.
      const int k = i + 7 * b;
      // Every fifth k takes a fixed code; the others put 1 to 13 in the high digit and a kind in
      // the low one. So k = 0 gives 0x10, k = 4 gives fixed[4] = 0x0C and k = 7 gives 16 * 8 + 10
      // = 0x8A.
      const int code = k % 5 == 4 ? fixed[k % 7] : 16 * (1 + k % 13) + kinds[k % 8];
      bytes += static_cast<char>(code);
    }
  }
  return bytes;
}

struct RenderTest : ::testing::Test {
  QTemporaryDir dir;
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  void write(const char* name, const std::string& bytes) const {
    put_file(path(name), bytes);
  }
  // QImage equality takes the pixel format into account, so pictures are brought to RGB32 before
  // they are compared. A file that cannot be read gives a null image, which the size checks catch.
  static QImage png(const std::string& p) { return QImage(QString::fromStdString(p)).convertToFormat(QImage::Format_RGB32); }
};

}  // namespace

TEST_F(RenderTest, OneBoardEqualsThePane) {
  write("set.zbd", board_file(3));
  for (int z : {4, 5, 12}) {
    SCOPED_TRACE(z);
    ASSERT_EQ(run_render({path("set.zbd"), path("one.png"), "--board", "1", "--zoom", std::to_string(z)}), 0);
    const QImage rendered = png(path("one.png"));
    // Nine columns of 4 * z and twelve rows of 2 * z: 144 by 96 at zoom 4, 432 by 288 at zoom 12.
    ASSERT_EQ(rendered.size(), QSize(36 * z, 24 * z));

    // The editor at the same zoom and palette, showing board 1.
    std::vector<Board> boards;
    ASSERT_EQ(read_board_set(board_file(3), boards).result, ReadResult::Read);
    Document doc;
    doc.replace(boards);
    // Board numbers start at 0, here as in --board, so both sides show the second of the three
    // boards.
    doc.go_to(1);
    BrickImages images;
    images.load_bricks();
    Selections selections;
    // The command is given no palette, so equality with an editor set to palette 5 shows that the
    // choice does not affect the picture.
    selections.set_current_palette(5);
    ToolBox tools(doc, selections);
    BoardPane pane(doc, images, selections, tools, make_board_image);
    ASSERT_TRUE(pane.set_zoom(z));
    pane.setFixedSize(36 * z, 28 * z + 28);
    EXPECT_EQ(rendered, pane.board_image());
    // The line above compares the pane's stored image; this one compares what it paints. The pane
    // is 4 * z + 28 taller than the board, so the grab is cut to the board's part.
    EXPECT_EQ(rendered, pane.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 36 * z, 24 * z));
  }
}

TEST_F(RenderTest, AllBoardsMakeASheetFourToARow) {
  write("set.zbd", board_file(5));
  ASSERT_EQ(run_render({path("set.zbd"), path("sheet.png")}), 0);
  const QImage sheet = png(path("sheet.png"));
  // Without --zoom a board is 144 by 96, as at zoom 4. Four boards and three 4-pixel gaps make 588
  // across; two rows and one gap make 196 down.
  ASSERT_EQ(sheet.size(), QSize(4 * 144 + 3 * 4, 2 * 96 + 4));
  const QRgb grey = qRgb(128, 128, 128);
  for (int b = 0; b < 5; ++b) {
    SCOPED_TRACE(b);
    ASSERT_EQ(run_render({path("set.zbd"), path("one.png"), "--board=" + std::to_string(b)}), 0);
    // Boards repeat every 148 pixels across and 100 down, so board 4 starts the second row at (0,
    // 100). The separate picture was made with the --board=N spelling, which is thereby covered
    // too.
    EXPECT_EQ(sheet.copy((b % 4) * 148, (b / 4) * 100, 144, 96), png(path("one.png")));
  }
  // Column 145 lies in the first vertical gap, 144 to 147, and row 97 below lies in the horizontal
  // gap, 96 to 99. Both are grey from edge to edge.
  for (int y = 0; y < sheet.height(); ++y) EXPECT_EQ(sheet.pixel(145, y), grey);
  for (int x = 0; x < sheet.width(); ++x) EXPECT_EQ(sheet.pixel(x, 97), grey);
  EXPECT_EQ(sheet.pixel(sheet.width() - 1, sheet.height() - 1), grey);  // no fifth column of boards
  write("single.zbd", board_file(1));
  // With one board and no --board the picture is just that board, not padded to a row of four: 36
  // * 8 by 24 * 8.
  ASSERT_EQ(run_render({path("single.zbd"), path("single.png"), "--zoom", "8"}), 0);
  EXPECT_EQ(png(path("single.png")).size(), QSize(288, 192));
}

TEST_F(RenderTest, ErrorsNameTheFileOnOneLine) {
  write("set.zbd", board_file(2));
  // One byte cannot hold the two-byte board count.
  write("short.zbd", std::string(1, '\0'));
  // The count promises two boards, 2 + 2 * 110 = 222 bytes, but the data stops at 150, inside the
  // second board.
  write("cut.zbd", board_file(2).substr(0, 150));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // part of standard error
  };
  const std::string set = path("set.zbd");
  const std::string out = path("out.png");
  // Status 1 is for trouble with the files or their contents, status 2 for arguments that cannot
  // be used. The set has two boards, so --board 2 is a well-formed number just past the last one.
  const Case cases[] = {
      {{path("missing.zbd"), out}, 1, path("missing.zbd") + ": cannot open"},
      {{path("short.zbd"), out}, 1, path("short.zbd") + ": too short"},
      {{path("cut.zbd"), out}, 1, path("cut.zbd") + ": " + msg_bad_file},
      {{set, out, "--board", "2"}, 1, set + ": has no board 2"},
      {{set, path("nowhere/out.png")}, 1, path("nowhere/out.png") + ": cannot create a file beside it"},
      {{}, 2, "render: missing IN and OUT.png\nusage: zelm-tool render"},
      {{set}, 2, "render: missing OUT.png\nusage:"},
      {{set, path("out.jpg")}, 2, "render: OUT must end in .png"},
      {{set, out, "--zoom", "13"}, 2, "render: --zoom needs a whole number from 4 to 12: '13'"},
      {{set, out, "--zoom", "3"}, 2, "render: --zoom needs a whole number from 4 to 12: '3'"},
      {{set, out, "--palette", "5"}, 2, "render: unknown option '--palette'"},
      {{set, out, "--board", "-1"}, 2, "render: --board needs a board number from 0 to 65534: '-1'"},
      {{set, out, "--board", "65535"}, 2, "render: --board needs a board number from 0 to 65534: '65535'"},
      {{set, out, "--board"}, 2, "render: --board needs a value"},
      {{set, out, "--colour", "1"}, 2, "render: unknown option '--colour'"},
      {{set, out, "extra"}, 2, "render: too many arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Capturing has to be ended by GetCapturedStderr before the next case starts it again, since
    // gtest allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    const int status = run_render(c.args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Usage errors are left out because they may add a usage line after the message.
    if (c.status == 1) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The folder is shared by all the cases, so an output file left by one would fail this check
    // from then on.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
  }
}
