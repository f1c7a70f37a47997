#pragma once
// zelm-tool's command lines: the words after a command's name, sorted into
// its operands (the files it works on) and its options. Every command
// declares what it takes in a Syntax; the parser gives back the operands and
// the options' values, or the one reason the words are wrong, which the
// command prints as its usage error.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool_options {

// How a command tells its options from its operands. A word "-" is always
// an operand (standard input, for build).
enum class Reading {
  // Every word is an operand, even one that starts with '-'.
  operands_only,
  // A word that starts with '-' is an option, before, between or after the
  // operands, until a word "--": what follows it is operands, so that a file
  // may be named "-x". An unknown option is named without its "=VALUE".
  options_until_double_dash,
  // A word that starts with '-' is an option wherever it stands; "--" is an
  // unknown option. An unknown option is named as it was written.
  options_anywhere,
};

struct Option {
  // The option's spellings ("-o", "--output"). A spelling that starts with
  // "--" also takes its value in the same word ("--output=OUT").
  std::vector<std::string> names;
  // Whether the option takes a value (the next word, or after '='); if not,
  // it is a flag, and a flag written with "=VALUE" is an unknown option.
  bool takes_value = true;
  // Checks each value as it is read, in the order the words stand: the
  // reason it is wrong ("--zoom needs a whole number from 4 to 12: '13'"),
  // or an empty string. Optional.
  std::string (*check)(const std::string& value) = nullptr;
};

struct Syntax {
  // The command's name, the start of every reason ("export: missing OUT").
  std::string command;
  // The names of the operands, in order ("IN", "OUT"); the command takes
  // exactly these.
  std::vector<std::string> operands;
  std::vector<Option> options = {};
  Reading reading = Reading::operands_only;
  // The reason when operands are missing; by default "missing " and the
  // names of the missing ones ("missing IN and OUT", "missing OUT").
  std::string missing = {};
};

class Arguments {
 public:
  // The operands, as many as the syntax names, when the words parse.
  std::vector<std::string> operands;
  // Why the words do not parse ("export: --time needs a value"); empty when
  // they do.
  std::string error;

  bool ok() const { return error.empty(); }
  // The value given last to the option that `name` is one spelling of ("" for
  // a flag), or nothing when the option was not given.
  std::optional<std::string> value(std::string_view name) const;
  bool given(std::string_view name) const { return value(name).has_value(); }

 private:
  friend Arguments parse_arguments(const Syntax& syntax, const std::vector<std::string>& words);
  std::vector<std::vector<std::string>> names_;
  std::vector<std::optional<std::string>> values_;
};

// Reads `words` (the words after the command's name) as `syntax` says. The
// first thing wrong is the reason: an unknown option or one missing its
// value, or a value that its check refuses, in the order the words stand;
// then too few or too many operands. An option given twice keeps its last
// value.
Arguments parse_arguments(const Syntax& syntax, const std::vector<std::string>& words);

}  // namespace tool_options
