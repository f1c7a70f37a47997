#pragma once
// A backend for tests: answers come from queues that the test fills, and
// everything shown is recorded in order.
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class ScriptedBackend : public Backend {
 public:
  // Queued answers; an empty queue answers Cancel, a cancelled chooser, no
  // PDB name block and a question's second answer (Keep Mine, No).
  std::deque<Answer> prompt_answers;
  std::deque<std::optional<FileChoice>> file_answers;
  std::deque<std::optional<std::string>> pdb_answers;
  std::deque<bool> question_answers;  // true: the first answer
  // Answers to Yes/No questions; an empty queue answers No.
  std::deque<Answer> yes_no_answers;

  // What was shown, in order: "error: TEXT", "prompt", "chooser", "pdbname",
  // "question: TEXT [FIRST/SECOND]" (two named answers), "question: TEXT"
  // (Yes/No).
  std::vector<std::string> log;
  std::vector<std::string> errors;
  std::vector<FileRequest> requests;
  std::vector<Question> questions;  // those with two named answers

  std::string current_title = "Zelm-Ed";

  void show_error(const std::string& text) override;
  Answer ask_save_prompt() override;
  std::optional<FileChoice> choose_file(const FileRequest& request) override;
  std::optional<std::string> ask_pdb_name() override;
  bool ask(const Question& question) override;
  Answer ask_yes_no(const std::string& text) override;
  std::string title() override { return current_title; }
  void set_title(const std::string& t) override { current_title = t; }

  // Installs this backend for the lifetime of the object.
  struct Scope {
    explicit Scope(ScriptedBackend& b) { install(&b); }
    ~Scope() { install(nullptr); }
  };
};

}  // namespace platform
