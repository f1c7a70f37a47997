#pragma once
// A small reader and writer of ini text that keeps everything it does not
// touch: other sections, keys, comments, blank lines and their order.
// Section and key names are matched without regard to case.
#include <optional>
#include <string>
#include <string_view>

// The value of `key` in `section`, spaces around it trimmed; nullopt when
// the section or the key is missing.
std::optional<std::string> ini_get(std::string_view text, std::string_view section, std::string_view key);

// `text` with `key` in `section` set to `value`. An existing key's line is
// replaced in place; a missing key goes after the section's last entry; a
// missing section is appended at the end. Lines end as the text's first line
// ends; text with no line ending yet uses `new_line`.
std::string ini_set(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
                    std::string_view new_line = "\n");

// How a settings file's bytes are encoded. Windows editors save UTF-16 with
// a byte-order mark ("Unicode" in Notepad), or UTF-8 with one.
enum class IniEncoding { Utf8, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

struct IniText {
  std::string text;  // UTF-8, without the byte-order mark
  IniEncoding encoding = IniEncoding::Utf8;
};

// The text of a settings file's bytes: UTF-16 with its byte-order mark is
// decoded (a unit that is no character becomes U+FFFD); anything else is
// taken as it is, a UTF-8 mark dropped.
IniText ini_decode(std::string_view bytes);
// The bytes of `text` in `encoding`, with the byte-order mark it had, so that
// a file is written back in its own encoding.
std::string ini_encode(std::string_view text, IniEncoding encoding);
