#pragma once
// Answering a modal dialog from a test: the answer runs once the dialog is up.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `answer` on the next modal widget once it is shown.
inline void when_modal(std::function<void(QWidget*)> answer) {
  QTimer::singleShot(0, [answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      when_modal(answer);
      return;
    }
    answer(modal);
  });
}
