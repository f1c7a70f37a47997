#pragma once
#include "platform/platform.h"

namespace platform {

// For the command line: messages go to standard error with a prefix, a
// question gets the answer Escape gives (nothing is done that was not asked
// for on the command line), choosers are cancelled, the title is only
// remembered.
class ConsoleBackend : public Backend {
 public:
  // Printed before every message, e.g. "zelm-tool: castle.zbd: ".
  std::string prefix;
  int messages = 0;

  void show_error(const std::string& text) override;
  int ask(const Question& question) override { return question.escape_answer; }
  std::optional<FileChoice> choose_file(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ask_pdb_name() override { return std::nullopt; }
  std::string title() override { return title_; }
  void set_title(const std::string& t) override { title_ = t; }

 private:
  std::string title_ = "Zelm-Ed";
};

ConsoleBackend& console_backend();

}  // namespace platform
