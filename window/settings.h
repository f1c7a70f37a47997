#pragma once
// "zelm-ed.ini": section "general", keys "curfile" and "zoom". Read once at
// start-up, written once at shutdown.
#include <cstdint>
#include <optional>
#include <string>

class Document;
struct Environment;

inline constexpr const char* settings_file_name = "zelm-ed.ini";
// The folder under the user's configuration folder that holds the file when
// it cannot live beside the program.
inline constexpr const char* settings_folder_name = "zelm-ed";

// Where the settings file lives, worked out afresh for each read and write:
// beside the program (the environment's program_dir) when the program's
// folder can be written (a copy run from any folder keeps its settings with
// it) and is not the folder the build installs the program into; otherwise
// in the environment's user configuration folder, as "zelm-ed/zelm-ed.ini"
// ($XDG_CONFIG_HOME/zelm-ed/zelm-ed.ini, ~/.config/zelm-ed when unset; the
// local application data folder on Windows). Empty when the program's folder
// cannot be had, and then nothing is read or written.
std::string settings_path(const Environment& env);

// Reopens the remembered file or makes one blank board; sets zoom (a value
// outside 4..12 or not a number gives 4). With a start file (the command
// line's), that file is opened as Open would instead of the remembered one,
// and the editor starts with one blank board when it gives none.

// The board pane's tool and mirror, keys "tool" and "mirror" (numbers, in
// the order of the Tools menu; anything else reads as the brush and no
// mirror). They are written only once they differ from those, so a file of
// a user who never chose a tool stays as it was.
struct ToolSettings {
  int tool = 0;
  int mirror = 0;
};
// With `tools`, also the tool and mirror, from the same read of the file.
void load_settings(Document& doc, std::uint8_t& zoom, const Environment& env,
                   const std::optional<std::string>& start_file = std::nullopt, ToolSettings* tools = nullptr);
// Writes curfile, zoom and, when given, the tool and mirror.
void save_settings(const Document& doc, std::uint8_t zoom, const Environment& env, const ToolSettings* tools = nullptr);

