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
// missing section is appended at the end.
std::string ini_set(std::string_view text, std::string_view section, std::string_view key, std::string_view value);
