#pragma once
// Mouse events for tests, sent straight to a widget. QTest cannot send a
// move with a button held, and its idea of the buttons held outlives a test
// that pressed without releasing; these events carry the buttons they say.
// The board pane's cells are named by column and row.
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

#include "board/board_tools.h"

namespace mouse {

// One event at `at` in the widget's own pixels.
inline void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                 Qt::KeyboardModifiers mods = {}) {
  QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(target, &e);
}

// `button` goes down; `also_held` were down before it.
inline void press(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {},
                  Qt::MouseButtons also_held = {}) {
  send(target, QEvent::MouseButtonPress, at, button, also_held | button, mods);
}

inline void move(QWidget* target, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods = {}) {
  send(target, QEvent::MouseMove, at, Qt::NoButton, held, mods);
}

// `button` comes up; `still_held` stay down.
inline void release(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = {}, Qt::MouseButtons still_held = {}) {
  send(target, QEvent::MouseButtonRelease, at, button, still_held, mods);
}

}  // namespace mouse

// The middle of a cell of a board pane at `zoom`: a cell is 4 x zoom by 2 x
// zoom pixels (16 by 8 at 100%).
inline QPoint cell_centre(CellPos c, int zoom = 4) { return {c.x * 4 * zoom + 2 * zoom, c.y * 2 * zoom + zoom}; }

// The mouse on a board pane, by cell, for a test fixture to inherit: the
// fixture says which pane and at what zoom.
class BoardPaneMouse {
 public:
  virtual ~BoardPaneMouse() = default;

  void press(CellPos c, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    mouse::press(mouse_pane(), cell_centre(c, mouse_zoom()), button, mods);
  }
  void move(CellPos c, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    mouse::move(mouse_pane(), cell_centre(c, mouse_zoom()), held, mods);
  }
  void release(CellPos c, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    mouse::release(mouse_pane(), cell_centre(c, mouse_zoom()), button, mods);
  }
  // A press at `from`, one move to `to` and the release there.
  void drag(CellPos from, CellPos to, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    press(from, mods, button);
    move(to, button, mods);
    release(to, mods, button);
  }
  void click(CellPos c, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    drag(c, c, mods, button);
  }

 protected:
  virtual QWidget* mouse_pane() = 0;
  virtual int mouse_zoom() { return 4; }
};
