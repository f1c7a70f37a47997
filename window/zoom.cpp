#include "window/zoom.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QStatusBar>

#include "panes/board_pane.h"
#include "panes/pickers.h"
#include "window/commands.h"
#include "window/main_window.h"

namespace {

// Zoom z (4..12) is the item of 100% + 25% * (z - 4).
QAction* zoom_item(const MainWindow& w, int z) {
  return z >= min_zoom && z <= max_zoom ? w.action(IDM_ZOOM_100 + z - min_zoom) : nullptr;
}

// A pane's client_ area inside its sunken frame, the frame placed so that its
// edge lies outside the client_ area at the left and top.
void place(QFrame* frame, QWidget* pane, int x, int width, int height) {
  pane->setFixedSize(width, height);
  frame->setGeometry(x - pane_edge, -pane_edge, width + 2 * pane_edge, height + 2 * pane_edge);
}

}  // namespace

void MainWindow::set_zoom(std::uint8_t z) {
  if (static_cast<std::uint8_t>(z - min_zoom) > max_zoom - min_zoom) return;
  if (!board_pane_->set_zoom(z)) return;
  if (QAction* old = zoom_item(*this, selections_.zoom)) old->setChecked(false);
  if (QAction* now = zoom_item(*this, z)) now->setChecked(true);
  selections_.zoom = z;

  const int pane_height = 28 * z + 28;
  const int board_width = 36 * z;
  const int picker_width = 4 * z + 2;
  place(board_frame_, board_pane_, 0, board_width, pane_height);
  place(brick_frame_, brick_picker_, board_width + 2 * pane_edge, picker_width, pane_height);
  place(palette_frame_, palette_picker_, board_width + picker_width + 3 * pane_edge, picker_width, pane_height);
  // The palette picker's client_ area ends at the client_ area's right side.
  client_->setFixedSize(board_width + 2 * picker_width + 3 * pane_edge, pane_height + pane_edge);
  adjustSize();

  board_pane_->redraw_board();
  brick_picker_->update();
  palette_picker_->update();
}
