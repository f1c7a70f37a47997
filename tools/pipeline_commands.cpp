#include "tools/pipeline_commands.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>

#include "files/board_set_file.h"
#include "files/board_text.h"
#include "files/set_diff.h"
#include "files/set_merge.h"
#include "files/set_stats.h"
#include "files/safe_file.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_streams.h"

using namespace tool_messages;
using tool_options::Arguments;
using tool_options::parse_arguments;

namespace {

// Loads a set for a command; a file that cannot be read gets one line on
// standard error and the status `status`.
bool load(const std::string& path, BoardBlocks& boards, int status, int& failed) {
  std::string why;
  if (tool_files::load_board_blocks(path, boards, why)) return true;
  failed = file_error(path, why, status);
  return false;
}

bool put(const std::string& text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); }

// Writes the board set file `path` whole or not at all.
int save_blocks(const std::string& path, const BoardBlocks& boards, int status) {
  if (boards.size() > static_cast<std::size_t>(max_file_boards))
    return file_error(path, std::to_string(boards.size()) + " boards, more than the " +
                                std::to_string(max_file_boards) + " that fit a file; nothing written",
                      status);
  std::string why;
  const bool saved = tool_files::save_file(
      path,
      [&](std::ostream& out) {
        const char count[2] = {static_cast<char>(boards.size() >> 8), static_cast<char>(boards.size() & 0xFF)};
        out.write(count, 2);
        return static_cast<bool>(out.write(reinterpret_cast<const char*>(boards.data()),
                                           static_cast<std::streamsize>(boards.size() * sizeof(BoardBlock))));
      },
      "cannot write", why);
  return saved ? exit_ok : file_error(path, why);
}

// Feeds the lines of `data` to the reader; `partial` keeps a line cut at the
// end of one piece until the next.
bool feed(BoardTextReader& reader, std::string& partial, const char* data, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    const void* nl = std::memchr(data + at, '\n', size - at);
    if (!nl) {
      partial.append(data + at, size - at);
      return true;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - data);
    bool ok;
    if (partial.empty()) ok = reader.add_line(std::string_view(data + at, end - at));
    else {
      partial.append(data + at, end - at);
      ok = reader.add_line(partial);
      partial.clear();
    }
    if (!ok) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

int run_text(const std::vector<std::string>& args) {
  const Arguments a = parse_arguments({.command = "text", .operands = {"IN"}}, args);
  if (!a.ok()) return usage_error(a.error);
  BoardBlocks boards;
  int failed = exit_failure;
  if (!load(a.operands[0], boards, exit_failure, failed)) return failed;
  // Printed a few thousand boards at a time, so that the text (some 24 MB
  // for the largest set) is never held whole.
  std::string out;
  out.reserve(1024 * 1024);
  out += board_set_text_tag;
  out += ' ' + std::to_string(boards.size()) + '\n';
  for (std::size_t i = 0; i < boards.size(); ++i) {
    append_board_text(boards[i], i, out);
    if (out.size() > 1000 * 1000) {
      if (!put(out)) break;
      out.clear();
    }
  }
  put(out);
  return finish_output();
}

int run_build(const std::vector<std::string>& args) {
  // TEXT may be "-", standard input.
  const Arguments a =
      parse_arguments({.command = "build", .operands = {"TEXT", "OUT"}, .missing = "missing TEXT or OUT"}, args);
  if (!a.ok()) return usage_error(a.error);
  const std::string &in_path = a.operands[0], &out_path = a.operands[1];
  if (tool_files::is_pdb_path(out_path)) return usage_error("build: OUT is a board set file; make a .pdb with export");

  BoardTextReader reader;
  std::string partial, why;
  std::vector<char> piece(256 * 1024);
  bool ok = true;
  if (in_path == "-") {
    for (std::size_t n; ok && (n = std::fread(piece.data(), 1, piece.size(), stdin)) > 0;)
      ok = feed(reader, partial, piece.data(), n);
    if (std::ferror(stdin)) return file_error("standard input", "cannot read");
  } else {
    safe_file::InputFile file;
    if (!file.open(in_path, why)) return file_error(in_path, why);
    for (std::ptrdiff_t n; ok && (n = file.read(piece.data(), piece.size(), why)) != 0;) {
      if (n < 0) return file_error(in_path, why);
      ok = feed(reader, partial, piece.data(), static_cast<std::size_t>(n));
    }
  }
  if (ok && !partial.empty()) ok = reader.add_line(partial);
  if (!ok || !reader.finish())
    return file_error(in_path == "-" ? "standard input" : in_path, reader.error() + "; nothing written", exit_usage);
  return save_blocks(out_path, reader.boards(), exit_failure);
}

int run_diff(const std::vector<std::string>& args) {
  // Version control's external diff passes seven words: the path, then the
  // old file, its hash and mode, then the new file, its hash and mode. It
  // takes any status but 0 for a failure there, so a difference is 0.
  const bool external = args.size() == 7;
  std::string a_path, b_path;
  if (external) {
    a_path = args[1];
    b_path = args[4];
  } else {
    const Arguments two = parse_arguments({.command = "diff", .operands = {"A", "B"}, .missing = "missing A or B"}, args);
    if (!two.ok()) return usage_error(two.error);
    a_path = two.operands[0];
    b_path = two.operands[1];
  }
  BoardBlocks a, b;
  int failed = exit_usage;
  if (!load(a_path, a, exit_usage, failed) || !load(b_path, b, exit_usage, failed)) return failed;
  const std::string a_name = external ? "a/" + args[0] : a_path;
  const std::string b_name = external ? "b/" + args[0] : b_path;
  const std::string text = diff_text(a, b, a_name, b_name);
  if (text.empty()) return finish_output(exit_ok);
  if (external) put("diff --zelm-tool " + a_name + " " + b_name + "\n");
  put(text);
  // Trouble is 2, as for diff, so that it is not taken for a difference.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output\n", tool_name);
    return exit_usage;
  }
  return external ? exit_ok : exit_failure;
}

int run_merge(const std::vector<std::string>& args) {
  const Arguments a = parse_arguments(
      {
          .command = "merge",
          .operands = {"BASE", "OURS", "THEIRS"},
          .options = {{.names = {"-o", "--output"}}},
          .reading = tool_options::Reading::options_anywhere,
          .missing = "needs BASE, OURS and THEIRS",
      },
      args);
  if (!a.ok()) return usage_error(a.error);
  const std::vector<std::string>& files = a.operands;
  const std::optional<std::string> out_path = a.value("-o");
  if (!out_path) return usage_error("merge: missing -o OUT");
  BoardBlocks base, ours, theirs;
  int failed = exit_usage;
  if (!load(files[0], base, exit_usage, failed) || !load(files[1], ours, exit_usage, failed) ||
      !load(files[2], theirs, exit_usage, failed))
    return failed;
  const MergeResult result = merge_sets(base, ours, theirs);
  if (const int saved = save_blocks(*out_path, result.merged, exit_usage); saved != exit_ok) return exit_usage;
  if (result.conflicts.empty()) return exit_ok;
  put(merge_report(result));
  std::printf("%s merge: %zu conflict%s; %s holds ours' value for each\n", tool_name, result.conflicts.size(),
              result.conflicts.size() == 1 ? "" : "s", out_path->c_str());
  return finish_output(exit_failure);
}

int run_stats(const std::vector<std::string>& args) {
  const Arguments a = parse_arguments(
      {
          .command = "stats",
          .operands = {"IN"},
          .options = {{.names = {"--json"}, .takes_value = false}},
          .reading = tool_options::Reading::options_anywhere,
      },
      args);
  if (!a.ok()) return usage_error(a.error);
  BoardBlocks boards;
  int failed = exit_failure;
  if (!load(a.operands[0], boards, exit_failure, failed)) return failed;
  const SetStats st = set_stats(boards);
  if (a.given("--json")) put_stats_json(boards, st, put);
  else put_stats_text(boards, st, put);
  return finish_output();
}
