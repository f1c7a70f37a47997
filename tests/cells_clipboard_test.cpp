// The clipboard forms of a block of cells: the text form as a text editor
// may leave it, and the private form with the cell it was copied from.
#include <QMimeData>
#include <QRegularExpression>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "board/board_tools.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/cells_clipboard.h"
#include "files/board_block.h"

namespace {

// Three cells wide, two high; 0xFF (empty) among them.
CellBlock sample_cells() { return {3, 2, {0x00, 0x1A, 0xFF, 0x42, 0x7B, 0x0F}}; }

// A block of the given size with codes that tell each cell apart.
CellBlock counted(int w, int h) {
  // The codes go row by row. A 9 by 12 block counts up to 107 * 3 + 1 = 322, past one byte, but
  // since 3 is odd the 108 codes stay distinct even when wrapped at 256.
  CellBlock b{w, h, {}};
  for (int i = 0; i < w * h; ++i) b.codes.push_back(static_cast<CellCode>(i * 3 + 1));
  return b;
}

TEST(CellsClipboard, TheTextFormHasAHeadAndOneLinePerRow) {
  // Each code is two upper-case digits, and the last row ends with a line end too.
  EXPECT_EQ(cells_text(sample_cells()), "zelmor-cells 3 2\n00 1A FF\n42 7B 0F\n");
}

TEST(CellsClipboard, TextFormsReadOrRefused) {
  // Most cases below are this text with one thing changed, so a refusal points at that change.
  const QString good = cells_text(sample_cells());
  struct Case {
    const char* name;
    QString text;
    std::optional<CellBlock> block;
  };
  // The head fixes how many codes must follow: 3 by 2 needs six, so five or seven are refused. How
  // the codes are spread over lines does not matter, nor does the case of the tag or digits, but
  // each code needs exactly two hex digits.
  const Case cases[] = {
      {"its own text", good, sample_cells()},
      {"the whole board", cells_text(counted(9, 12)), counted(9, 12)},
      {"one cell", "zelmor-cells 1 1\nFF\n", CellBlock{1, 1, {0xFF}}},
      {"lower case", good.toLower(), sample_cells()},
      {"upper-case tag", QString(good).replace("zelmor-cells", "ZELMOR-CELLS"), sample_cells()},
      {"other white space", "  zelmor-cells\t3  2\r\n00 1a ff\r\n\t42 7B 0F", sample_cells()},
      {"all on one line", "zelmor-cells 3 2 00 1A FF 42 7B 0F", sample_cells()},
      {"empty", "", std::nullopt},
      {"only the head", "zelmor-cells 3 2\n", std::nullopt},
      {"a code short", QString(good).replace(" 0F", ""), std::nullopt},
      {"a code too many", good + "00", std::nullopt},
      {"a three-digit code", QString(good).replace("1A", "01A"), std::nullopt},
      {"a one-digit code", QString(good).replace("1A", "A"), std::nullopt},
      {"not hex", QString(good).replace("1A", "1G"), std::nullopt},
      {"a sign", QString(good).replace("1A", "+A"), std::nullopt},
      {"W = 0", "zelmor-cells 0 2\n\n", std::nullopt},
      {"W = 10", cells_text(counted(10, 1)), std::nullopt},
      {"H = 13", cells_text(counted(1, 13)), std::nullopt},
      {"a negative size", "zelmor-cells -1 1\nFF\n", std::nullopt},
      {"a size that is not a number", "zelmor-cells 1x 1\nFF\n", std::nullopt},
      {"another tag", QString(good).replace("zelmor-cells", "zelmor-cell"), std::nullopt},
      {"a board", board_text(BoardBlock{}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cells_from_text(c.text), c.block) << c.name;
}

// A text form with its word `k` (the tag is word 0) replaced.
QString with_word(const QString& text, int k, const QString& word) {
  // Skipping empty parts keeps the tag at word 0 even after leading spacing. In a cells text words
  // 1 and 2 are the size, so the codes start at word 3. The words are rejoined on one line, and
  // `k` must be an existing word.
  QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  words[k] = word;
  return words.join(' ');
}

// Both text forms: spacing of any length and kind among spaces, tabs and
// line ends; other characters (a no-break space, a NUL) are not spacing; a
// text of far too many words is refused without being split to its end.
TEST(ClipboardTexts, SpacingOfAnyLengthAndNothingElse) {
  BoardBlock board{};
  // The product wraps at 256, so byte 37 is 259 - 256 = 3. The varied bytes would show a code that
  // was lost or shifted.
  for (int i = 0; i < board_block_bytes; ++i) board[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
  const QString board_good = board_text(board);
  const QString cells_good = cells_text(sample_cells());
  const QString megabyte = QString(1 << 20, ' ');
  // One run is 600,000 characters long, and the case below puts such a run in place of each single
  // space of the board's text.
  const QString mixed = QString(" \t\r\n\v\f").repeated(100000);
  const QString many_words = QString("FF ").repeated(1000000);
  struct Case {
    const char* name;
    QString text;
    bool board, cells;       // read as one
    bool names_board, names_cells;  // its first word names the form
  };
  // A damaged text can still name its form, because that depends on the first word alone: the
  // board with a NUL in a code is refused, yet names_board stays true. The last case cuts off the
  // 12 letters of the tag and puts back a longer word that contains it.
  const Case cases[] = {
      {"the board", board_good, true, false, true, false},
      {"the board padded with a megabyte of spaces", megabyte + board_good + megabyte, true, false, true, false},
      {"the board spaced with every kind of spacing", QString(board_good).replace(" ", mixed), true, false, true, false},
      {"the cells padded", mixed + cells_good + megabyte, false, true, false, true},
      {"a no-break space between two codes", with_word(board_good, 5, QString("FF") + QChar(0xA0) + "FF"), false,
       false, true, false},
      {"a NUL in a code", with_word(board_good, 40, QString("F") + QChar(0)), false, false, true, false},
      {"a NUL between codes", with_word(cells_good, 4, QString(QChar(0)) + " 1A"), false, false, false, true},
      {"a million codes after the head", board_good + many_words, false, false, true, false},
      {"a million codes after the cells' head", "zelmor-cells 9 12 " + many_words, false, false, false, true},
      {"spacing alone", mixed, false, false, false, false},
      {"the tag inside a word", "xzelmor-board" + board_good.mid(12), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both readers get each text, so a text that one accepts must also be refused by the other.
    EXPECT_EQ(board_from_text(c.text), c.board ? std::optional<BoardBlock>(board) : std::nullopt);
    EXPECT_EQ(cells_from_text(c.text), c.cells ? std::optional<CellBlock>(sample_cells()) : std::nullopt);
    EXPECT_EQ(names_board_text(c.text), c.names_board);
    EXPECT_EQ(names_cells_text(c.text), c.names_cells);
  }
}

TEST(CellsClipboard, ThePrivateFormKeepsTheOriginAndComesFirst) {
  const CellBlock b = sample_cells();
  // The test owns the mime data here, as it is not handed to a clipboard.
  std::unique_ptr<QMimeData> data(cells_mime_data(b, {6, 10}));
  // The bytes are x, y, width and height, then the codes row by row. The length 10 is given
  // because the first code is 0x00, which would otherwise end the string after four bytes.
  EXPECT_EQ(data->data(cells_mime_type), QByteArray("\x06\x0A\x03\x02\x00\x1A\xFF\x42\x7B\x0F", 10));
  EXPECT_EQ(data->text(), cells_text(b));
  EXPECT_EQ(cells_from_mime(data.get()), (ClipCells{b, CellPos{6, 10}}));
  // With the text spoiled, only the private form can still supply the cells and their origin.
  data->setText("zelmor-cells broken");
  EXPECT_EQ(cells_from_mime(data.get()), (ClipCells{b, CellPos{6, 10}}));
  EXPECT_EQ(cells_from_mime(nullptr), std::nullopt);
}

TEST(CellsClipboard, APrivateFormThatIsNotWholeGivesWayToTheText) {
  // A valid form to spoil: origin (1, 2), 3 wide, 2 high, and six codes of 0x11.
  const QByteArray whole = QByteArray("\x01\x02\x03\x02", 4) + QByteArray(6, '\x11');
  // Puts another head before the same six codes. Starting from an empty QByteArray makes each +
  // append a byte instead of adding numbers.
  const auto head = [&](char x, char y, char w, char h) { return QByteArray{} + x + y + w + h + whole.mid(4); };
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The W = 10 and H = 13 cases add codes until the count fits the head (6 + 4 = 10, 6 + 7 = 13),
  // so that the size alone is wrong. Likewise x 9 and y 12 lie one past the last column and row,
  // while the rest of the form is valid.
  const Case cases[] = {
      {"nothing", {}},
      {"part of the head", whole.left(3)},
      {"a code short", whole.chopped(1)},
      {"a code too many", whole + '\x11'},
      {"W = 0", head(1, 2, 0, 2)},
      {"W = 10", head(0, 0, 10, 1) + QByteArray(4, '\x11')},
      {"H = 13", head(0, 0, 1, 13) + QByteArray(7, '\x11')},
      {"x off the board", head(9, 2, 3, 2)},
      {"y off the board", head(1, 12, 3, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is read twice: without any text there is nothing to fall back on, and with a good
    // text the spoiled private form must not hide it.
    QMimeData data;
    data.setData(cells_mime_type, c.bytes);
    EXPECT_EQ(cells_from_mime(&data), std::nullopt);
    // The text form has no origin.
    data.setText(cells_text(sample_cells()));
    EXPECT_EQ(cells_from_mime(&data), (ClipCells{sample_cells(), std::nullopt}));
  }
}

}  // namespace
