/*
 * Turns a board's block into two clipboard forms and back: the raw bytes under board_mime_type,
 * and a tag followed by hex words as plain text. copy_board() offers both at once; reading prefers
 * the raw form and falls back to the text. Either way a caller gets a complete block or nullopt,
 * never a partly filled one.
 */
#include "edits/board_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>

#include "board/board_set.h"

QString board_text(const BoardBlock& block) {
  auto hex = [](std::uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); };
  QString text = QString::fromLatin1(board_text_tag) + ' ' + hex(block[0]) + ' ' + hex(block[1]) + '\n';
  for (int y = 0; y < board_rows; ++y) {
    for (int x = 0; x < board_columns; ++x) {
      if (x) text += ' ';
      text += hex(block[static_cast<std::size_t>(2 + board_columns * y + x)]);
    }
    text += '\n';
  }
  return text;
}

namespace {
// The value of one hex digit, or -1 for any other character.
int hex_digit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<BoardBlock> board_from_text(const QString& text) {
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // The tag counts as one word, so it must hold no white space itself; a 110-byte block makes 111
  // words.
  if (words.size() != 1 + board_block_bytes ||
      words[0].compare(QLatin1String(board_text_tag), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  BoardBlock block{};
  for (int i = 0; i < board_block_bytes; ++i) {
    // Exactly two hex digits make a byte: no sign, no 0x, no single digit.
    const QString& w = words[i + 1];
    // A word of the wrong length yields a null QChar, which hex_digit() answers with -1. "3f"
    // gives 3 and 15, so the byte 63.
    const int high = hex_digit(w.size() == 2 ? w[0] : QChar());
    const int low = hex_digit(w.size() == 2 ? w[1] : QChar());
    if (high < 0 || low < 0) return std::nullopt;
    block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high * 16 + low);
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
    // Raw data of another size does not end the attempt: the text form below still gets its turn.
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
  // The clipboard takes ownership of the QMimeData, so nothing here deletes it.
  QGuiApplication::clipboard()->setMimeData(board_mime_data(block_of_board(*b)));
  return true;
}

std::optional<BoardBlock> board_on_clipboard() { return board_from_mime(QGuiApplication::clipboard()->mimeData()); }
