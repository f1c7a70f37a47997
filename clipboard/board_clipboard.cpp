/*
 * Turns a board block into clipboard data and back. A copy runs through board_mime_data, which
 * stores the raw bytes and the text from board_text side by side; a paste runs through
 * board_from_mime, which tries the raw bytes and then board_from_text. Both forms keep the same
 * byte order, so either one alone restores the block.
 */
#include "clipboard/board_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include "board/board_set.h"
#include "clipboard/hex_word.h"

QString board_text(const BoardBlock& block) {
  QString text = QString::fromLatin1(board_text_tag) + ' ' + hex_word(block[0]) + ' ' + hex_word(block[1]) + '\n';
  for (int y = 0; y < board_rows; ++y) {
    for (int x = 0; x < board_columns; ++x) {
      if (x) text += ' ';
      // Two header bytes come before the cells: column 3 of row 2 is byte 2 + 9 * 2 + 3 = 23.
      text += hex_word(block[static_cast<std::size_t>(2 + board_columns * y + x)]);
    }
    text += '\n';
  }
  return text;
}

bool names_board_text(const QString& text) {
  const QStringList first = text_words(text, 0);
  return !first.isEmpty() && first[0].compare(QLatin1String(board_text_tag), Qt::CaseInsensitive) == 0;
}

std::optional<BoardBlock> board_from_text(const QString& text) {
  const QStringList words = text_words(text, 1 + board_block_bytes);
  // The count is tested first, so words[0] exists and the loop below can index up to words[110].
  if (words.size() != 1 + board_block_bytes ||
      words[0].compare(QLatin1String(board_text_tag), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  BoardBlock block{};
  for (int i = 0; i < board_block_bytes; ++i) {
    const std::optional<std::uint8_t> byte = byte_of_hex_word(words[i + 1]);
    if (!byte) return std::nullopt;
    block[static_cast<std::size_t>(i)] = *byte;
  }
  return block;
}

QMimeData* board_mime_data(const BoardBlock& block) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(board_mime_type),
                QByteArray(reinterpret_cast<const char*>(block.data()), board_block_bytes));
  data->setText(board_text(block));
  return data;
}

std::optional<BoardBlock> board_from_mime(const QMimeData* data) {
  if (!data) return std::nullopt;
  const QString type = QString::fromLatin1(board_mime_type);
  if (data->hasFormat(type)) {
    const QByteArray bytes = data->data(type);
    // A block of another length is passed over, and the text form is tried instead.
    if (bytes.size() == board_block_bytes) {
      BoardBlock block{};
      std::copy(bytes.begin(), bytes.end(), block.begin());
      return block;
    }
  }
  if (data->hasText()) return board_from_text(data->text());
  return std::nullopt;
}

bool copy_board(const Board* b) {
  if (!b) return false;
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(board_mime_data(block_of_board(*b)));
  return true;
}

std::optional<BoardBlock> board_on_clipboard() { return board_from_mime(QGuiApplication::clipboard()->mimeData()); }
