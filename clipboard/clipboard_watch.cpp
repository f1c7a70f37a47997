#include "clipboard/clipboard_watch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "clipboard/board_clipboard.h"
#include "clipboard/boards_clipboard.h"
#include "clipboard/cells_clipboard.h"

#ifdef ZELM_X11_CLIPBOARD
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "clipboard/x11_clipboard.h"
#endif

namespace {

// What the clipboard's data gives a paste: cells, several boards, one board.
ClipboardWatch::Taken taken_from(const QMimeData* data) {
  ClipboardWatch::Taken taken;
  using Damaged = ClipboardWatch::Taken::Damaged;
  taken.cells = cells_from_mime(data);
  if (taken.cells || !data) return taken;
  ClipBoards clip = boards_from_mime(data);
  if (clip.boards.size() == 1)
    taken.block = clip.boards.front();
  else
    taken.boards = std::move(clip.boards);
  if (taken.block || !taken.boards.empty()) return taken;
  const QString text = data->hasText() ? data->text() : QString();
  if (clip.damaged)
    taken.damaged = Damaged::Boards;
  else if (data->hasFormat(QString::fromLatin1(board_mime_type)) || names_board_text(text))
    taken.damaged = Damaged::Board;
  else if (data->hasFormat(QString::fromLatin1(cells_mime_type)) || names_cells_text(text))
    taken.damaged = Damaged::Cells;
  return taken;
}

#ifdef ZELM_X11_CLIPBOARD
// On X, another program's clipboard is read over a connection of our own
// with a deadline (Qt's own reading waits for the owner up to five seconds
// per question). The editor's own clipboard needs no asking.
bool read_on_our_own() {
  return QGuiApplication::platformName() == QLatin1String("xcb") && !QGuiApplication::clipboard()->ownsClipboard();
}

ClipboardWatch::Taken read_from_owner(std::chrono::steady_clock::time_point deadline) {
  QMimeData data;
  // The owner is asked for cells first, then for several boards, then for
  // one: the first private form it gives is the one kept.
  const X11ClipboardRead own =
      read_x11_clipboard({cells_mime_type, boards_mime_type, board_mime_type}, deadline, {}, x11_longest_boards);
  if (own.target) data.setData(QString::fromStdString(*own.target), QByteArray::fromStdString(own.bytes));
  bool own_whole = false;
  if (own.target == cells_mime_type)
    own_whole = cells_from_mime(&data).has_value();
  else if (own.target == boards_mime_type)
    own_whole = !boards_from_mime(&data).damaged;
  else if (own.target)
    own_whole = own.bytes.size() == board_block_bytes;
  // The text form, unless the private form was whole; it may be cells or boards.
  bool no_answer = own.timed_out;
  if (!own.timed_out && !own_whole) {
    const X11ClipboardRead text = read_x11_clipboard({"UTF8_STRING", "text/plain;charset=utf-8", "STRING"}, deadline,
                                                     {}, x11_longest_boards_text);
    if (text.target) data.setText(QString::fromUtf8(text.bytes.data(), static_cast<qsizetype>(text.bytes.size())));
    no_answer = text.timed_out;
  }
  if (no_answer) {
    ClipboardWatch::Taken taken;
    taken.no_answer = true;
    return taken;
  }
  return taken_from(&data);
}
#endif

}  // namespace

ClipboardWatch::ClipboardWatch(QObject* parent) : QObject(parent) {
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardWatch::look);
  look();
}

void ClipboardWatch::look() {
  const unsigned look_number = ++looks_;
#ifdef ZELM_X11_CLIPBOARD
  if (read_on_our_own()) {
    holds_board_ = holds_boards_ = holds_cells_ = false;
    emit changed();
    auto* watcher = new QFutureWatcher<Taken>(this);
    connect(watcher, &QFutureWatcher<Taken>::finished, this, [this, watcher, look_number] {
      watcher->deleteLater();
      if (look_number != looks_) return;
      const Taken found = watcher->result();
      holds_board_ = found.block.has_value() || !found.boards.empty();
      holds_boards_ = !found.boards.empty();
      holds_cells_ = found.cells.has_value();
      emit changed();
    });
    // The wait starts when the look does, not when it was asked for: a look
    // queued behind a silent owner still gets its full time.
    watcher->setFuture(
        QtConcurrent::run([] { return read_from_owner(std::chrono::steady_clock::now() + paste_wait); }));
    return;
  }
#endif
  (void)look_number;
  const Taken found = taken_from(QGuiApplication::clipboard()->mimeData());
  holds_board_ = found.block.has_value() || !found.boards.empty();
  holds_boards_ = !found.boards.empty();
  holds_cells_ = found.cells.has_value();
  emit changed();
}

ClipboardWatch::Taken ClipboardWatch::take() const {
#ifdef ZELM_X11_CLIPBOARD
  if (read_on_our_own()) return read_from_owner(std::chrono::steady_clock::now() + paste_wait);
#endif
  return taken_from(QGuiApplication::clipboard()->mimeData());
}
