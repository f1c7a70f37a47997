// An editor's recovery slot in a process of its own, for the tests of a run
// that ends without a clean exit: it keeps one copy in the data folder given
// as its first argument (the board set's bytes from the file named second,
// the document path third, board 7 the one being edited), says "ready" once
// the copy is on the disk, and waits to be killed.
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

#include "keeping/recovery_store.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) return 2;
  RecoveryStore store(QString::fromLocal8Bit(argv[1]));
  if (!store.has_slot()) return 1;
  QFile bytes(QString::fromLocal8Bit(argv[2]));
  if (!bytes.open(QIODevice::ReadOnly)) return 1;
  store.write({bytes.readAll(), QString::fromLocal8Bit(argv[3]), QDateTime::currentDateTime(), 7});
  store.wait();
  std::puts("ready");
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}
