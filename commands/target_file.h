#pragma once
// The file that Save, Save As and Export write: the core's safe writer
// (files/safe_file.h), its failures told in the editor's message with the
// editor's reasons.
#include <string>

#include "files/safe_file.h"

class TargetFile {
 public:
  explicit TargetFile(std::string path) : path_(std::move(path)) {}

  // False, with the reason kept for tell_why(), when the file cannot be
  // written.
  bool open();
  // Shows the message that names the file and the reason.
  void tell_why() const;
  // Writes the bytes and puts the file in place; the message, with the file
  // and the reason, when that fails.
  bool commit(const std::string& bytes);

 private:
  // The reason in the user's terms, from how the file and its folder look
  // now, for a write of `size` bytes.
  std::string reason_now(long long size) const;

  std::string path_;
  safe_file::OutputFile file_;
  std::string reason_;
};
