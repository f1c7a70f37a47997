#pragma once
// The thin layer between the editor and the desktop: messages, the save
// prompt, file choosers, the PDB name, the main window's title and display
// names. The editor calls the free functions; a backend answers them (Qt for
// the editor, the console for zelm-tool, a scripted one for tests).
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The save prompt's answers, with the platform's message box values.
enum class Answer { Yes = 6, No = 7, Cancel = 2 };

struct FileFilter {
  std::string text;     // "Zelmor Boards (.zbd)"
  std::string pattern;  // "*.zbd"
};

struct FileRequest {
  enum class Mode { Open, Save } mode = Mode::Open;
  std::vector<FileFilter> filters;  // the first is selected at start
  std::string default_extension;    // without the dot; added when the name has none
  std::string title;                // empty: the platform's default
  std::string start;                // a file path or a folder; empty: none
};

struct FileChoice {
  std::string path;
  int filter = 1;  // 1-based number of the filter in use when the chooser closed
};

inline constexpr const char* save_prompt_text = "Save current board set first?";
inline constexpr const char* save_prompt_caption = "Uh, chief...";
inline constexpr const char* error_caption = "Error";
inline constexpr const char* question_caption = "Zelm-Ed";

// A question with two answers, the second the default and Escape's. An
// '&' in an answer marks its key (Alt and that letter).
struct Question {
  std::string text;
  std::string first;    // "&Reload", "&Yes"
  std::string second;   // "&Keep Mine", "&No"
  std::string caption;  // empty: the save prompt's
};

// The open file was changed by another program while the document has
// unsaved changes.
inline constexpr const char* reload_question_text = " was changed by another program. Reload it and lose your changes?";
inline constexpr const char* reload_answer = "&Reload";
inline constexpr const char* keep_mine_answer = "&Keep Mine";
// Save finds the file changed by another program since it was loaded or saved.
inline constexpr const char* overwrite_question_text = " was changed by another program since you opened it. Save over it?";
// The caption of both questions about a file another program changed.
inline constexpr const char* file_changed_caption = "File Changed";

class Backend {
 public:
  virtual ~Backend() = default;
  // A modal message with an OK button and the platform's error caption.
  virtual void show_error(const std::string& text) = 0;
  // "Save current board set first?" with Yes, No and Cancel, No the default.
  virtual Answer ask_save_prompt() = 0;
  virtual std::optional<FileChoice> choose_file(const FileRequest& request) = 0;
  // A question with Yes and No, Yes the default; Escape answers No.
  virtual Answer ask_yes_no(const std::string& text) = 0;
  // The "Internal PDB Name?" dialog's text; nullopt when no name block can be
  // had (the export then writes nothing).
  virtual std::optional<std::string> ask_pdb_name() = 0;
  // A question in a message box with its caption (else the save prompt's);
  // true for the first answer.
  virtual bool ask(const Question& question) = 0;
  virtual std::string title() = 0;
  virtual void set_title(const std::string& title) = 0;
  // A path's name for display: the file name without its folder.
  virtual std::string display_name(const std::string& path);
};

// The backend in use; the console backend until another is installed.
Backend& backend();
// Installs `b` (not owned); null puts the console backend back.
void install(Backend* b);

void show_error(const std::string& text);
Answer ask_save_prompt();
std::optional<FileChoice> choose_file(const FileRequest& request);
Answer ask_yes_no(const std::string& text);
std::optional<std::string> ask_pdb_name();
bool ask(const Question& question);
// "castle.zbd was changed by another program. Reload it and lose your
// changes?" with Reload and Keep Mine (Alt+R, Alt+K), captioned "File
// Changed"; true for Reload.
bool ask_reload(const std::string& path);
// "castle.zbd was changed by another program since you opened it. Save over
// it?" with Yes and No (Alt+Y, Alt+N), captioned "File Changed"; true for
// Yes.
bool ask_overwrite(const std::string& path);
std::string title();
void set_title(const std::string& title);
std::string display_name(const std::string& path);

}  // namespace platform
