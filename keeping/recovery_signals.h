#pragma once
// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) end the
// editor as they always did, but only once the recovery copy of its unsaved
// changes is on the disk, so that the next start offers them. The handler
// only writes the signal's number to a pipe; the window's thread reads it,
// writes the copy and ends the process by that same signal. A signal that
// was ignored when the editor started (as under nohup) stays ignored.
// Windows has none of these signals: there the class does nothing.
#include <QObject>

class RecoveryHooks;
class QSocketNotifier;

class EndingSignals : public QObject {
  Q_OBJECT
 public:
  // One at a time: the handlers are the process's.
  explicit EndingSignals(RecoveryHooks& hooks, QObject* parent = nullptr);
  // Puts the handlers found at start back.
  ~EndingSignals() override;
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  void arrived();

  RecoveryHooks& hooks_;
  QSocketNotifier* notifier_ = nullptr;
};
