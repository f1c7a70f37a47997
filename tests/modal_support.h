#pragma once
// Answering a modal dialog from a test: the answer runs once the dialog is up.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

namespace modal_detail {

inline void look_for_modal(std::function<void(QWidget*)> answer, QDeadlineTimer deadline, int delay_ms) {
  QTimer::singleShot(delay_ms, [answer = std::move(answer), deadline] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      answer(modal);
      return;
    }
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "no modal dialog showed within the time given";
      return;
    }
    look_for_modal(answer, deadline, 5);
  });
}

}  // namespace modal_detail

// Runs `answer` on the next modal widget once it is shown (the first look
// as soon as the event loop turns). When none shows within `limit` the test
// fails and `answer` never runs, so that a dialog that did not come cannot
// keep a test looking for it for ever, nor be answered in its place by a
// modal that comes later.
inline void when_modal(std::function<void(QWidget*)> answer,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  modal_detail::look_for_modal(std::move(answer), QDeadlineTimer(limit), 0);
}
