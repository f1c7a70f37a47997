/*
 * Carries a list of boards to the clipboard and back, leaving a single board to the board
 * clipboard's functions. Reading tries the private form, then one board, then the text of a set,
 * and stops at the first that succeeds. A failure on the way is noted in the result and stands
 * only if no later form can be read.
 */
#include "clipboard/boards_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "clipboard/board_clipboard.h"
#include "files/board_set_read.h"
#include "files/board_text.h"

namespace {

// The private form, whole: a count of at least one and exactly its boards.
bool whole_private_form(const QByteArray& bytes) {
  if (bytes.size() < 2) return false;
  // The casts keep a byte of 0x80 or more from counting as negative where char is signed. Bytes 1
  // and 2 give 1 * 256 + 2 = 258 boards.
  const std::size_t count = static_cast<unsigned char>(bytes[0]) * 256u + static_cast<unsigned char>(bytes[1]);
  return count > 0 && static_cast<std::size_t>(bytes.size()) == board_set_size(count);
}

}  // namespace

QMimeData* boards_mime_data(const BoardBlocks& boards) {
  if (boards.empty()) return nullptr;
  if (boards.size() == 1) return board_mime_data(boards.front());
  auto* data = new QMimeData;
  const std::string bytes = board_set_bytes(boards);
  data->setData(QString::fromLatin1(boards_mime_type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  std::string text;
  append_board_set_text(boards, text, TextForm::boards);
  data->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  return data;
}

bool names_boards_text(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  if (i < n && text[i] == QChar(0xFEFF)) ++i;
  const auto spacing = [](QChar c) { return c == ' ' || c == '\t' || c == '\r'; };
  // Each pass eats one blank line or one comment, or else reads the first word and returns. At the
  // end of the text the word is empty and matches nothing.
  while (i < n) {
    while (i < n && spacing(text[i])) ++i;
    if (i < n && text[i] == '\n') {
      ++i;
      continue;
    }
    // Stops on the line feed, which the next pass takes as a blank line.
    if (i < n && text[i] == '#') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < n && !spacing(text[i]) && text[i] != '\n') ++i;
    return QStringView(text).mid(start, i - start).compare(QLatin1String(board_set_text_tag), Qt::CaseInsensitive) == 0;
  }
  return false;
}

ClipBoards boards_from_mime(const QMimeData* data) {
  ClipBoards clip;
  if (!data) return clip;
  const QString type = QString::fromLatin1(boards_mime_type);
  if (data->hasFormat(type)) {
    const QByteArray bytes = data->data(type);
    if (whole_private_form(bytes) &&
        read_board_set(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())), clip.boards).ok())
      return clip;
    // The reader may have filled in some boards before it failed. The damage is only provisional
    // here, as the forms below can still give a good result.
    clip.boards.clear();
    clip.damaged = true;
    clip.why = "the boards' block is not whole";
  }
  // One board, in the board clipboard's forms.
  if (const std::optional<BoardBlock> one = board_from_mime(data)) {
    // Starting afresh also drops the damage noted for the private form.
    clip = {};
    clip.boards.push_back(*one);
    return clip;
  }
  const QString text = data->hasText() ? data->text() : QString();
  // Text of some other kind adds no damage of its own, but damage from the private form is still
  // reported.
  if (!names_boards_text(text)) return clip;
  const QByteArray utf8 = text.toUtf8();
  std::string why;
  if (parse_board_set_text(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())), clip.boards, why)) {
    clip.damaged = false;
    clip.why.clear();
    return clip;
  }
  clip.boards.clear();
  clip.damaged = true;
  clip.why = why;
  return clip;
}

bool copy_boards(const BoardBlocks& boards) {
  QMimeData* data = boards_mime_data(boards);
  // With no boards the clipboard keeps what it held.
  if (!data) return false;
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

ClipBoards boards_on_clipboard() { return boards_from_mime(QGuiApplication::clipboard()->mimeData()); }
