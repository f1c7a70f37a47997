#pragma once
#include "platform/platform.h"

namespace platform {

// For the command line: messages go to standard error with a prefix, prompts
// answer No (a question its second answer), choosers are cancelled, the title is only remembered.
class ConsoleBackend : public Backend {
 public:
  // Printed before every message, e.g. "zelm-tool: castle.zbd: ".
  std::string prefix;
  int messages = 0;

  void show_error(const std::string& text) override;
  Answer ask_save_prompt() override { return Answer::No; }
  std::optional<FileChoice> choose_file(const FileRequest&) override { return std::nullopt; }
  // Nothing is done that was not asked for on the command line.
  Answer ask_yes_no(const std::string&) override { return Answer::No; }
  std::optional<std::string> ask_pdb_name() override { return std::nullopt; }
  bool ask(const Question&) override { return false; }
  std::string title() override { return title_; }
  void set_title(const std::string& t) override { title_ = t; }

 private:
  std::string title_ = "Zelm-Ed";
};

ConsoleBackend& console_backend();

}  // namespace platform
