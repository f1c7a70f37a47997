#pragma once
// Reading what another program offers on the X clipboard, with a deadline.
// Qt's own clipboard waits up to five seconds for each answer of the
// selection's owner, so a program that holds the clipboard and never answers
// would freeze the editor. This reader talks to the X server over a
// connection of its own and gives up at the deadline; it touches no Qt
// object, so it may run on any thread.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct X11ClipboardRead {
  // The bytes of the first target that the owner gave, with its name.
  std::optional<std::string> target;
  std::string bytes;
  // The owner did not answer in time (or the server could not be reached).
  bool timed_out = false;
};

// Of an answer, this many bytes at most are kept; a longer answer is still
// read to its end, so that its owner is free again, and counts as not given.
// Every form of one board or of cells is far shorter: a board is 110 bytes, its text
// about 400 bytes besides its spacing.
inline constexpr std::size_t x11_longest_kept = 64 * 1024;
// Several boards are longer: the private form of the most a set holds (two
// bytes of count and 110 per board), and their text, which with its runs of
// spacing kept as one space takes under 400 bytes a board.
inline constexpr std::size_t x11_longest_boards = 2 + 110 * std::size_t{65535};
inline constexpr std::size_t x11_longest_boards_text = 400 * std::size_t{65535};

// Asks the owner of CLIPBOARD for each target in turn (by their names, such
// as "UTF8_STRING" or a MIME type) until one is given, all within `deadline`.
// An answer counts as given only when the owner labels it with the type
// asked for; a text target (UTF8_STRING, STRING, TEXT, text/plain) takes any
// of the text types. Answers sent in parts (an INCR transfer) are read to
// their end. In a text answer each run of spaces, tabs and line ends is kept
// as one space, so a text padded with any amount of them keeps its words.
// `display` is the X display's name; empty: $DISPLAY.
// At most `longest_kept` bytes of an answer are kept.
X11ClipboardRead read_x11_clipboard(const std::vector<std::string>& targets,
                                    std::chrono::steady_clock::time_point deadline,
                                    const std::string& display = {}, std::size_t longest_kept = x11_longest_kept);
