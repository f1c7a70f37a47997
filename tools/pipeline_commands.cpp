#include "tools/pipeline_commands.h"

#include <cstdio>
#include <optional>
#include <string_view>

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
// standard error, naming it as `shown` (by default its path), and the status
// `status`.
bool load(const std::string& path, BoardBlocks& boards, int status, int& failed, BoardSetRead* how = nullptr,
          const ReadOptions& options = {}, const std::string& shown = {}) {
  const BoardSetRead read = tool_files::load_board_blocks(path, boards, options);
  if (how) *how = read;
  if (read.ok()) return true;
  failed = file_error(shown.empty() ? (path == "-" ? "standard input" : path) : shown,
                      read_failure_text(read), status);
  return false;
}

bool put(const std::string& text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); }

// Writes the board set file `path` whole or not at all; "-" is standard
// output. A failure is named as `shown` (by default the path).
int save_blocks(const std::string& path, const BoardBlocks& boards, int status, const std::string& shown = {}) {
  const std::string name = !shown.empty() ? shown : path == "-" ? "standard output" : path;
  if (boards.size() > static_cast<std::size_t>(max_file_boards))
    return file_error(name, std::to_string(boards.size()) + " boards, more than the " +
                                std::to_string(max_file_boards) + " that fit a file; nothing written",
                      status);
  if (path == "-") {
    tool_files::binary_stdout();
    const std::string bytes = board_set_bytes(boards);
    if (!put(bytes) || std::fflush(stdout) != 0) return file_error(name, "cannot write", exit_failure);
    return exit_ok;
  }
  std::string why;
  const bool saved = tool_files::save_file(
      path,
      [&](std::ostream& out) {
        const char count[2] = {static_cast<char>(boards.size() >> 8), static_cast<char>(boards.size() & 0xFF)};
        out.write(count, 2);
        if (!boards.empty())
          out.write(reinterpret_cast<const char*>(boards.data()),
                    static_cast<std::streamsize>(boards.size() * sizeof(BoardBlock)));
        return static_cast<bool>(out);
      },
      "cannot write", why);
  return saved ? exit_ok : file_error(name, why);
}

}  // namespace

int run_text(const std::vector<std::string>& args) {
  const Arguments a = parse_arguments(
      {
          .command = "text",
          .operands = {"IN"},
          .options = {{.names = {"--one-line"}, .takes_value = false}},
          .reading = tool_options::Reading::options_anywhere,
      },
      args);
  if (!a.ok()) return usage_error(a.error);
  BoardBlocks boards;
  BoardSetRead how;
  int failed = exit_failure;
  if (!load(a.operands[0], boards, exit_failure, failed, &how)) return failed;
  // A file that counts no boards prints as that count, with a comment that
  // says what the editor opens, so that build gives its bytes back.
  if (how.counted_none) boards.clear();
  const bool one_line = a.given("--one-line");
  // Printed a few thousand boards at a time, so that the text (some 24 MB
  // for the largest set) is never held whole.
  std::string out;
  out.reserve(1024 * 1024);
  append_board_set_header(boards.size(), out);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    if (one_line) append_board_line(boards[i], out);
    else append_board_text(boards[i], i, out);
    if (out.size() > 1000 * 1000) {
      if (!put(out)) break;
      out.clear();
    }
  }
  put(out);
  return finish_output();
}

int run_build(const std::vector<std::string>& args) {
  // TEXT may be "-", standard input; so may OUT, standard output.
  const Arguments a =
      parse_arguments({.command = "build", .operands = {"TEXT", "OUT"}, .missing = "missing TEXT or OUT"}, args);
  if (!a.ok()) return usage_error(a.error);
  const std::string &in_path = a.operands[0], &out_path = a.operands[1];
  if (names_board_database(out_path)) return usage_error("build: OUT is a board set file; make a .pdb with export");

  BoardTextReader reader;
  std::string why;
  std::vector<char> piece(256 * 1024);
  bool ok = true;
  if (in_path == "-") {
    for (std::size_t n; ok && (n = std::fread(piece.data(), 1, piece.size(), stdin)) > 0;)
      ok = reader.add_text(std::string_view(piece.data(), n));
    if (std::ferror(stdin)) return file_error("standard input", "cannot read");
  } else {
    safe_file::InputFile file;
    if (!file.open(in_path, why)) return file_error(in_path, why);
    for (std::ptrdiff_t n; ok && (n = file.read(piece.data(), piece.size(), why)) != 0;) {
      if (n < 0) return file_error(in_path, why);
      ok = reader.add_text(std::string_view(piece.data(), static_cast<std::size_t>(n)));
    }
  }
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
          .options = {{.names = {"-o", "--output"}}, {.names = {"--path"}}},
          .reading = tool_options::Reading::options_anywhere,
          .missing = "needs BASE, OURS and THEIRS",
      },
      args);
  if (!a.ok()) return usage_error(a.error);
  const std::vector<std::string>& files = a.operands;
  const std::optional<std::string> out_path = a.value("-o");
  if (!out_path) return usage_error("merge: missing -o OUT");
  if (names_board_database(*out_path))
    return usage_error("merge: OUT is a board set file; make a .pdb of it with export");
  // Version control merges temporary copies of a pack; --path names the
  // pack itself in every message.
  const std::optional<std::string> pack = a.value("--path");
  auto shown = [&](const char* side) { return pack ? *pack + " (" + side + ")" : std::string(); };
  const std::string out_name = pack ? *pack : *out_path == "-" ? "standard output" : *out_path;

  BoardBlocks base, ours, theirs;
  int failed = exit_usage;
  // A base of no bytes is no boards: both sides added the pack.
  if (!load(files[0], base, exit_usage, failed, nullptr, {.empty_is_no_boards = true}, shown("base")) ||
      !load(files[1], ours, exit_usage, failed, nullptr, {}, shown("ours")) ||
      !load(files[2], theirs, exit_usage, failed, nullptr, {}, shown("theirs")))
    return failed;
  const MergeResult result = merge_sets(base, ours, theirs);
  if (const int saved = save_blocks(*out_path, result.merged, exit_usage, pack ? *pack : std::string());
      saved != exit_ok)
    return exit_usage;
  if (result.conflicts.empty()) return exit_ok;
  // With the merged set on standard output, the report goes to standard
  // error.
  FILE* report = *out_path == "-" ? stderr : stdout;
  const std::string text = merge_report(result);
  std::fwrite(text.data(), 1, text.size(), report);
  std::fprintf(report, "%s merge: %zu conflict%s; %s holds ours' value for each\n", tool_name, result.conflicts.size(),
               result.conflicts.size() == 1 ? "" : "s", out_name.c_str());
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
