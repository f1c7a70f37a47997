#include "keeping/recovery_signals.h"

#include "keeping/recovery_hooks.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// What the handler sees: it lives outside every object.
int signal_pipe[2] = {-1, -1};
constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction found_at_start[3];

extern "C" void note_signal(int sig) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(sig);
  // A full pipe already holds a signal to act on.
  [[maybe_unused]] const ssize_t ignored = ::write(signal_pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

EndingSignals::EndingSignals(RecoveryHooks& hooks, QObject* parent) : QObject(parent), hooks_(hooks) {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndingSignals::arrived);
  for (int i = 0; i < 3; ++i) {
    sigaction(ending_signals[i], nullptr, &found_at_start[i]);
    if (found_at_start[i].sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = note_signal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    sigaction(ending_signals[i], &act, nullptr);
  }
}

EndingSignals::~EndingSignals() {
  if (!notifier_) return;
  for (int i = 0; i < 3; ++i) sigaction(ending_signals[i], &found_at_start[i], nullptr);
  delete notifier_;
  ::close(signal_pipe[0]);
  ::close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

void EndingSignals::arrived() {
  unsigned char sig = 0;
  if (::read(signal_pipe[0], &sig, 1) != 1) return;
  // The copy first, then the end the signal asked for: the slot stays
  // behind, as after any run that did not end cleanly.
  hooks_.keep_before_ending();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

#else

EndingSignals::EndingSignals(RecoveryHooks& hooks, QObject* parent) : QObject(parent), hooks_(hooks) {}
EndingSignals::~EndingSignals() = default;
void EndingSignals::arrived() {}

#endif
