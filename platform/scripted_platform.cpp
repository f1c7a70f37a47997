/*
 * Stands in for the user: each call is logged, and an answer is then taken from the front of the
 * matching queue. Questions, file requests and errors are also kept whole, so a test can look at
 * more than the log line. An empty queue acts as a user who backs out.
 */
#include "platform/scripted_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// An answer as a test names it: its text without the '&' of its key.
std::string without_key_mark(const std::string& answer) {
  std::string name = answer;
  name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
  return name;
}

}  // namespace

void ScriptedBackend::show_error(const std::string& text) {
  errors.push_back(text);
  log.push_back("error: " + text);
}

int ScriptedBackend::ask(const Question& q) {
  const Question prompt = save_prompt();
  // The default and escape indexes are not compared: text, caption and answers alone make a
  // question the save prompt.
  if (q.text == prompt.text && q.caption == prompt.caption && q.answers == prompt.answers) {
    log.push_back("prompt");
  } else {
    std::string shown = "question: " + q.text + " [";
    for (std::size_t i = 0; i < q.answers.size(); ++i) shown += (i ? "/" : "") + q.answers[i];
    log.push_back(shown + "]");
  }
  questions.push_back(q);
  if (answers.empty()) return q.escape_answer;
  // The answer leaves the queue before it is matched; "No" matches "&No" in the save prompt and
  // gives index 1.
  const std::string given = answers.front();
  answers.pop_front();
  for (std::size_t i = 0; i < q.answers.size(); ++i)
    if (without_key_mark(q.answers[i]) == given) return static_cast<int>(i);
  std::fprintf(stderr, "scripted answer \"%s\" is not one of the answers to \"%s\"\n", given.c_str(), q.text.c_str());
  std::abort();
}

std::optional<FileChoice> ScriptedBackend::choose_file(const FileRequest& request) {
  log.push_back("chooser");
  requests.push_back(request);
  if (file_answers.empty()) return std::nullopt;
  // A queued nullopt also cancels, but uses up its entry, so a test can cancel once and choose a
  // file next.
  auto a = file_answers.front();
  file_answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedBackend::ask_pdb_name() {
  log.push_back("pdbname");
  if (pdb_answers.empty()) return std::nullopt;
  auto a = pdb_answers.front();
  pdb_answers.pop_front();
  return a;
}

std::string answer_name(Answer a) {
  switch (a) {
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
    case Answer::Cancel:
      break;
  }
  // Outside the switch, so that every path returns a string.
  return "Cancel";
}

}  // namespace platform
