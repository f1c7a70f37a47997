/*
 * Opens and writes one output file and turns a failure into the editor's message. open() comes
 * before commit(); when it fails it keeps the reason for tell_why(), while a failed commit() shows
 * the message itself.
 */
#include "commands/target_file.h"

#include <QString>

#include "platform/platform.h"
#include "commands/document_commands.h"
#include "commands/write_failure.h"

std::string TargetFile::reason_now(long long size) const {
  const safe_file::Failure& failure = file_.failure();
  switch (failure.kind) {
    case safe_file::Failure::Kind::Folder:
      return reason_is_folder;
    case safe_file::Failure::Kind::NotRegular:
      return reason_not_regular;
    case safe_file::Failure::Kind::ReadOnlyAttribute:
      return reason_read_only;
    // A system error has no constant of its own, so it goes on to the look at file, folder and
    // disk below.
    case safe_file::Failure::Kind::System:
      break;
  }
  // Asked of the file the bytes go to: through a link, that file's folder
  // and disk are the ones that matter.
  return write_failure_reason(QString::fromStdString(file_.target()), size, QString::fromStdString(failure.system));
}

bool TargetFile::open() {
  std::string ignored;
  if (file_.create(path_, ignored)) return true;
  // No bytes are known yet; with size 0 a full disk cannot be the reason found.
  reason_ = reason_now(0);
  return false;
}

void TargetFile::tell_why() const { platform::show_error(write_failed_message(path_, reason_)); }

bool TargetFile::commit(const std::string& bytes) {
  std::string ignored;
  if (file_.write(bytes.data(), bytes.size(), ignored) && file_.commit(ignored)) return true;
  reason_ = reason_now(static_cast<long long>(bytes.size()));
  tell_why();
  return false;
}
