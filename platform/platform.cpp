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
void install(Backend* b) { installed = b; }

void show_error(const std::string& text) { backend().show_error(text); }
Answer ask_save_prompt() { return backend().ask_save_prompt(); }
std::optional<FileChoice> choose_file(const FileRequest& r) { return backend().choose_file(r); }
Answer ask_yes_no(const std::string& text) { return backend().ask_yes_no(text); }
std::optional<std::string> ask_pdb_name() { return backend().ask_pdb_name(); }
bool ask(const Question& q) { return backend().ask(q); }
bool ask_reload(const std::string& path) {
  return ask({display_name(path) + reload_question_text, reload_answer, keep_mine_answer, file_changed_caption});
}
bool ask_overwrite(const std::string& path) {
  return ask({display_name(path) + overwrite_question_text, "&Yes", "&No", file_changed_caption});
}
std::string title() { return backend().title(); }
void set_title(const std::string& t) { backend().set_title(t); }
std::string display_name(const std::string& path) { return backend().display_name(path); }

}  // namespace platform
