/*
 * Packs a rectangle of cell codes for the clipboard and unpacks it again. copy_cells_to_clipboard
 * checks the block and has cells_mime_data write the private form and the text; cells_from_mime
 * reads them back in that order of preference. Both readers demand a size that fits the board and
 * exactly the number of codes that size calls for, so a block they return can be indexed through
 * CellBlock::at without a further check.
 */
#include "clipboard/cells_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include "clipboard/hex_word.h"

namespace {

// The private form: x, y, w and h one byte each, then the codes row by row.
constexpr int private_head = 4;

bool fits_on_board(int w, int h) { return w >= 1 && w <= board_columns && h >= 1 && h <= board_rows; }

bool whole(const CellBlock& block) {
  // The sides are checked before they are multiplied, so the product is at most 9 * 12 = 108.
  return fits_on_board(block.w, block.h) && block.codes.size() == static_cast<std::size_t>(block.w * block.h);
}

// A size word of the text form: decimal digits only, no sign.
std::optional<int> size_word(const QString& w) {
  // Two digits keep the value at 99 or below, so the sum cannot overflow; the range is left to
  // fits_on_board.
  if (w.isEmpty() || w.size() > 2) return std::nullopt;
  int value = 0;
  for (QChar c : w) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

std::optional<ClipCells> from_private_form(const QByteArray& bytes) {
  // The four head bytes must be there before they are read below.
  if (bytes.size() < private_head) return std::nullopt;
  const auto byte = [&](int i) { return static_cast<std::uint8_t>(bytes[i]); };
  const int x = byte(0), y = byte(1), w = byte(2), h = byte(3);
  // The length must match exactly: a block 3 wide and 2 high takes 4 + 6 = 10 bytes, and one byte
  // more or less refuses it.
  if (!fits_on_board(w, h) || x >= board_columns || y >= board_rows || bytes.size() != private_head + w * h)
    return std::nullopt;
  ClipCells cells{{w, h, {}}, CellPos{x, y}};
  cells.block.codes.reserve(static_cast<std::size_t>(w * h));
  for (int i = private_head; i < bytes.size(); ++i) cells.block.codes.push_back(byte(i));
  return cells;
}

}  // namespace

QString cells_text(const CellBlock& block) {
  QString text = QStringLiteral("%1 %2 %3\n").arg(QLatin1String(cells_text_tag)).arg(block.w).arg(block.h);
  for (int y = 0; y < block.h; ++y) {
    for (int x = 0; x < block.w; ++x) {
      if (x) text += ' ';
      text += hex_word(block.at(x, y));
    }
    text += '\n';
  }
  return text;
}

bool names_cells_text(const QString& text) {
  const QStringList first = text_words(text, 0);
  return !first.isEmpty() && first[0].compare(QLatin1String(cells_text_tag), Qt::CaseInsensitive) == 0;
}

std::optional<CellBlock> cells_from_text(const QString& text) {
  // The head and the codes of a whole board at most.
  const QStringList words = text_words(text, 3 + board_columns * board_rows);
  if (words.size() < 3 || words[0].compare(QLatin1String(cells_text_tag), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  const std::optional<int> w = size_word(words[1]);
  const std::optional<int> h = size_word(words[2]);
  // Both sizes are known to be present and in range before they are multiplied. A head of "3 2"
  // asks for 3 + 6 = 9 words in all.
  if (!w || !h || !fits_on_board(*w, *h) || words.size() != 3 + *w * *h) return std::nullopt;
  CellBlock block{*w, *h, {}};
  block.codes.reserve(static_cast<std::size_t>(*w * *h));
  for (qsizetype i = 3; i < words.size(); ++i) {
    const std::optional<std::uint8_t> byte = byte_of_hex_word(words[i]);
    if (!byte) return std::nullopt;
    block.codes.push_back(*byte);
  }
  return block;
}

QMimeData* cells_mime_data(const CellBlock& block, CellPos origin) {
  QByteArray bytes;
  bytes.reserve(private_head + static_cast<qsizetype>(block.codes.size()));
  // One byte holds each value only because the origin and size are small; copy_cells_to_clipboard
  // checks that before it calls, and this function does not.
  for (int v : {origin.x, origin.y, block.w, block.h}) bytes.append(static_cast<char>(v));
  for (CellCode c : block.codes) bytes.append(static_cast<char>(c));
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(cells_mime_type), bytes);
  data->setText(cells_text(block));
  return data;
}

std::optional<ClipCells> cells_from_mime(const QMimeData* data) {
  if (!data) return std::nullopt;
  const QString type = QString::fromLatin1(cells_mime_type);
  // A private form that cannot be read is no failure yet, as the text may still give the block,
  // though without its origin.
  if (data->hasFormat(type))
    if (std::optional<ClipCells> cells = from_private_form(data->data(type))) return cells;
  if (data->hasText())
    if (std::optional<CellBlock> block = cells_from_text(data->text())) return ClipCells{std::move(*block), {}};
  return std::nullopt;
}

void copy_cells_to_clipboard(const CellBlock& block, CellPos origin) {
  // Neither form could be read back from a block of another size.
  if (!whole(block) || !on_board(origin)) return;
  // Reached only with a good block, so a refused copy leaves the clipboard as it was. The
  // clipboard takes over the data object.
  QGuiApplication::clipboard()->setMimeData(cells_mime_data(block, origin));
}

std::optional<ClipCells> cells_on_clipboard() { return cells_from_mime(QGuiApplication::clipboard()->mimeData()); }
