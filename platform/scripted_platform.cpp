#include "platform/scripted_platform.h"

namespace platform {

void ScriptedBackend::show_error(const std::string& text) {
  errors.push_back(text);
  log.push_back("error: " + text);
}

Answer ScriptedBackend::ask_save_prompt() {
  log.push_back("prompt");
  if (prompt_answers.empty()) return Answer::Cancel;
  Answer a = prompt_answers.front();
  prompt_answers.pop_front();
  return a;
}

std::optional<FileChoice> ScriptedBackend::choose_file(const FileRequest& request) {
  log.push_back("chooser");
  requests.push_back(request);
  if (file_answers.empty()) return std::nullopt;
  auto a = file_answers.front();
  file_answers.pop_front();
  return a;
}

Answer ScriptedBackend::ask_yes_no(const std::string& text) {
  log.push_back("question: " + text);
  if (yes_no_answers.empty()) return Answer::No;
  Answer a = yes_no_answers.front();
  yes_no_answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedBackend::ask_pdb_name() {
  log.push_back("pdbname");
  if (pdb_answers.empty()) return std::nullopt;
  auto a = pdb_answers.front();
  pdb_answers.pop_front();
  return a;
}

bool ScriptedBackend::ask(const Question& q) {
  log.push_back("question: " + q.text + " [" + q.first + "/" + q.second + "]");
  questions.push_back(q);
  if (question_answers.empty()) return false;
  const bool a = question_answers.front();
  question_answers.pop_front();
  return a;
}

}  // namespace platform
