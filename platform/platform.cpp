/*
 * Passes the editor's free function calls on to one process-wide backend, looked up afresh each
 * time, so a newly installed one answers from the next call on.
 */
#include "platform/platform.h"

#include <filesystem>

#include "platform/console_platform.h"

namespace platform {

namespace {
Backend* installed = nullptr;
}

std::string Backend::display_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

Backend& backend() { return installed ? *installed : console_backend(); }
// The pointer is kept as is, so another backend or null must be installed before `b` is destroyed.
void install(Backend* b) { installed = b; }

void show_error(const std::string& text) { backend().show_error(text); }
int ask(const Question& question) { return backend().ask(question); }
std::optional<FileChoice> choose_file(const FileRequest& r) { return backend().choose_file(r); }
std::optional<std::string> ask_pdb_name() { return backend().ask_pdb_name(); }

Question save_prompt() {
  // The case numbers in ask_save_prompt rely on this order of answers.
  return {save_prompt_text, save_prompt_caption, {yes_answer, no_answer, cancel_answer}, 1, 2};
}

Answer ask_save_prompt() {
  switch (ask(save_prompt())) {
    case 0:
      return Answer::Yes;
    case 1:
      return Answer::No;
    // Index 2 lands here, and so does any unexpected index, which thus never passes for Yes or No.
    default:
      return Answer::Cancel;
  }
}

std::string title() { return backend().title(); }
void set_title(const std::string& t) { backend().set_title(t); }
std::string display_name(const std::string& path) { return backend().display_name(path); }

}  // namespace platform
