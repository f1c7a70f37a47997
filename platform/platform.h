#pragma once
// The thin layer between the editor and the desktop: messages, questions
// (the save prompt among them), file choosers, the PDB name, the main
// window's title and display names. The editor calls the free functions; a
// backend answers them (Qt for the editor, the console for zelm-tool, a
// scripted one for tests).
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

// The platform's own answers, shown as its own buttons.
inline constexpr const char* yes_answer = "&Yes";
inline constexpr const char* no_answer = "&No";
inline constexpr const char* cancel_answer = "Cancel";

// A question in a message box without an owner: its text and caption, its
// answers in order, each with the key that gives it marked by an '&' (Alt
// and that letter), the answer Enter gives (the default) and the answer
// Escape and the close box give.
struct Question {
  std::string text;
  std::string caption;
  std::vector<std::string> answers;
  int default_answer = 0;
  int escape_answer = 0;
  bool question_mark = false;  // the platform's question icon beside the text
};

class Backend {
 public:
  virtual ~Backend() = default;
  // A modal message with an OK button and the platform's error caption.
  virtual void show_error(const std::string& text) = 0;
  // Asks and gives the index of the answer given.
  virtual int ask(const Question& question) = 0;
  virtual std::optional<FileChoice> choose_file(const FileRequest& request) = 0;
  // The "Internal PDB Name?" dialog's text; nullopt when no name block can be
  // had (the export then writes nothing).
  virtual std::optional<std::string> ask_pdb_name() = 0;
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
int ask(const Question& question);
std::optional<FileChoice> choose_file(const FileRequest& request);
std::optional<std::string> ask_pdb_name();
// The save prompt: "Save current board set first?" captioned "Uh, chief...",
// with Yes, No and Cancel, No the default and Escape's answer Cancel.
Question save_prompt();
Answer ask_save_prompt();
std::string title();
void set_title(const std::string& title);
std::string display_name(const std::string& path);

}  // namespace platform
