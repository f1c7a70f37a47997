#pragma once
// A backend for tests: answers come from queues that the test fills, and
// everything shown is recorded in order.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class ScriptedBackend : public Backend {
 public:
  // The answers to the questions asked, in order, each one's text without
  // its '&' ("Yes", "Keep Mine"); an empty queue gives Escape's answer (the
  // save prompt's Cancel, a question's No). An answer the question does not
  // offer ends the program with a message: the test is wrong.
  std::deque<std::string> answers;
  // Chooser and PDB name answers; an empty queue answers a cancelled
  // chooser and no PDB name block.
  std::deque<std::optional<FileChoice>> file_answers;
  std::deque<std::optional<std::string>> pdb_answers;

  // What was shown, in order: "error: TEXT", "prompt" (the save prompt),
  // "question: TEXT [ANSWER/ANSWER...]" (any other question, its answers
  // as given), "chooser", "pdbname".
  std::vector<std::string> log;
  std::vector<std::string> errors;
  std::vector<FileRequest> requests;
  std::vector<Question> questions;  // every question, the save prompt too

  std::string current_title = "Zelm-Ed";

  void show_error(const std::string& text) override;
  int ask(const Question& question) override;
  std::optional<FileChoice> choose_file(const FileRequest& request) override;
  std::optional<std::string> ask_pdb_name() override;
  std::string title() override { return current_title; }
  void set_title(const std::string& t) override { current_title = t; }

  // Installs this backend for the lifetime of the object.
  struct Scope {
    explicit Scope(ScriptedBackend& b) { install(&b); }
    ~Scope() { install(nullptr); }
  };
};

// The save prompt's answer as the scripted backend takes it: "Yes", "No",
// "Cancel".
std::string answer_name(Answer a);

}  // namespace platform
