/*
 * Sorts a command's words into operands and option values in one pass from left to right, then
 * compares the operand count with the syntax. The result carries two parallel lists, names_ and
 * values_, both indexed by an option's position in Syntax::options: parse_arguments fills them and
 * Arguments::value searches them. The first problem found ends the parse.
 */
#include "tools/tool_options.h"

#include <algorithm>

namespace tool_options {

std::optional<std::string> Arguments::value(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (std::find(names_[i].begin(), names_[i].end(), name) != names_[i].end()) return values_[i];
  return std::nullopt;
}

Arguments parse_arguments(const Syntax& syntax, const std::vector<std::string>& words) {
  Arguments parsed;
  for (const Option& o : syntax.options) parsed.names_.push_back(o.names);
  parsed.values_.resize(syntax.options.size());
  // Clears the operands but leaves option values read so far in place, so ok() has to be checked
  // before value() is relied on.
  const auto fail = [&](const std::string& why) {
    parsed.error = syntax.command + ": " + why;
    parsed.operands.clear();
    return parsed;
  };

  bool options_done = syntax.reading == Reading::operands_only;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (options_done || word.size() < 2 || word[0] != '-') {
      parsed.operands.push_back(word);
      continue;
    }
    if (word == "--" && syntax.reading == Reading::options_until_double_dash) {
      options_done = true;
      continue;
    }
    // "--name=VALUE" is the option "--name" with its value.
    std::string name = word;
    std::optional<std::string> value;
    // Only "--" spellings split, at the first '=': "--a=b=c" gives "b=c", and "--a=" gives an
    // empty value that still counts as given.
    if (const auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
    }
    const auto known = std::find_if(syntax.options.begin(), syntax.options.end(), [&](const Option& o) {
      return std::find(o.names.begin(), o.names.end(), name) != o.names.end();
    });
    const bool flag_with_value = known != syntax.options.end() && !known->takes_value && value;
    if (known == syntax.options.end() || flag_with_value) {
      const bool whole = syntax.reading == Reading::options_anywhere || flag_with_value;
      return fail("unknown option '" + (whole ? word : name) + "'");
    }
    if (known->takes_value && !value) {
      if (i + 1 == words.size()) return fail(name + " needs a value");
      // The next word is taken whatever it looks like, even "--" or "-x", and ++i keeps the loop
      // from reading it again.
      value = words[++i];
    }
    if (known->check) {
      if (const std::string why = known->check(*value); !why.empty()) return fail(why);
    }
    // A flag stores an empty string, since nullopt means the option was absent.
    parsed.values_[static_cast<std::size_t>(known - syntax.options.begin())] = value ? *value : std::string();
  }

  const std::size_t wanted = syntax.operands.size();
  if (parsed.operands.size() < wanted) {
    if (!syntax.missing.empty()) return fail(syntax.missing);
    std::string missing;
    for (std::size_t k = parsed.operands.size(); k < wanted; ++k)
      missing += (missing.empty() ? "" : " and ") + syntax.operands[k];
    return fail("missing " + missing);
  }
  if (parsed.operands.size() > wanted) return fail("too many arguments");
  return parsed;
}

}  // namespace tool_options
