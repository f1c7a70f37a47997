// zelm-tool: the command-line companion of the editor. It reads board set
// files exactly as the editor opens them and writes exactly what the editor's
// Save and Export write.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "files/pdb_export.h"
#include "tools/command_line.h"
#include "tools/pipeline_commands.h"
#include "files/safe_file.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_streams.h"
#ifdef ZELM_HAVE_RENDER
#include "tools/render_command.h"
#endif

namespace {

using namespace tool_messages;

// Both the lookup and the error message in run_export use this constant, so the message names the
// variable that was read. It is read only for a .pdb export without --time.
constexpr const char* date_variable = "SOURCE_DATE_EPOCH";

// The render section stands under the same macro as its dispatch in run, so the help lists the
// command only in builds that accept it. The text goes out through fputs, not as a printf format:
// it holds a bare percent sign (git's %P) that printf would take for a conversion.
constexpr const char* usage_text =
    "Usage: zelm-tool COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  info FILE\n"
    "      Show the board set that the editor would load from FILE (a board\n"
    "      set file, or a board database when FILE ends in .pdb). The first\n"
    "      line is the board count (\"3 boards\"), then one line per board:\n"
    "        INDEX flags=HH reserved=HH cells=N\n"
    "      with the 0-based index, the bonus flags and the reserved byte in hex,\n"
    "      and the number of cells that are not empty.\n"
    "  export IN OUT [--name NAME] [--time SECONDS]\n"
    "      Write the board set IN (a board set file, or the boards of a board\n"
    "      database when IN ends in .pdb) as OUT, in the format of OUT's\n"
    "      extension:\n"
    "        .zbd, .bin  the very bytes the editor's Save writes\n"
    "        .pdb  a Palm database for the handheld game\n"
    "      OUT is replaced whole or left as it was. For .pdb only:\n"
    "        --name NAME     database name, 1 to 31 bytes (default: IN's file\n"
    "                        name without folder and extension, cut to 31 bytes)\n"
    "        --time SECONDS  database date in seconds since 1970-01-01 UTC\n"
    "                        (default: $SOURCE_DATE_EPOCH when set, else now)\n"
#ifdef ZELM_HAVE_RENDER
    "  render IN OUT.png [--board N] [--zoom Z]\n"
    "      Draw the boards of IN as a PNG picture with the editor's own bricks,\n"
    "      each cell in the palette it was painted in:\n"
    "        --board N  board N only (0-based); default: every board, four to\n"
    "                   a row with grey between them\n"
    "        --zoom Z   4 to 12, default 4; a cell is 4Z x 2Z pixels\n"
    "      OUT.png is replaced whole or left as it was.\n"
#endif
    "  text IN [--one-line]\n"
    "      Print the board set IN (- for standard input) as text: a line\n"
    "      \"zelmor-boards COUNT\", then per board a line \"board N  flags XX\n"
    "      reserved XX\" and the board's clipboard text (\"zelmor-board RR FF\"\n"
    "      and 12 rows of 9 cells in hex), and a blank line. A board copied from\n"
    "      it pastes into the editor.\n"
    "        --one-line  each board on one line without its number\n"
    "                    (\"flags XX  reserved XX\" and its 108 cells), so that\n"
    "                    a line diff shows only the boards that changed\n"
    "  build TEXT OUT\n"
    "      Turn text in either form back into the board set file OUT; TEXT may\n"
    "      be - for standard input and OUT - for standard output. Blank lines\n"
    "      and lines starting with # are skipped, and a byte-order mark before\n"
    "      the text. A line that cannot be read, or one longer than any line of\n"
    "      such text, is named on standard error, the status is 2 and nothing\n"
    "      is written.\n"
    "  diff A B\n"
    "      Print what changed from set A to set B by board: boards added,\n"
    "      removed, moved and changed, with each changed flag byte and cell as\n"
    "      ROW,COL: OLD -> NEW. The sets are lined up in order as a text diff\n"
    "      lines up lines, so a board changed in place is that board changed.\n"
    "      Status 0 when equal, 1 when they differ, 2 on trouble. Given the\n"
    "      seven arguments of git's external diff (PATH OLD HASH MODE NEW HASH\n"
    "      MODE) it compares OLD and NEW and ends with 0 unless in trouble.\n"
    "  merge BASE OURS THEIRS -o OUT [--path PATH]\n"
    "      Merge the changes from BASE to OURS and to THEIRS by board and by\n"
    "      cell into OUT, a board set file (- for standard output). Status 0\n"
    "      when clean; 1 on conflicts, listed on standard output (standard\n"
    "      error when OUT is -) as board, row, column and the three values,\n"
    "      with ours' value in OUT; 2 on trouble (OUT then is as it was). A\n"
    "      BASE of no bytes is a set of no boards, as git gives it when both\n"
    "      sides added the file.\n"
    "        --path PATH  the file's name in messages (git's %P), instead of\n"
    "                     the temporary files that git passes\n"
    "  stats IN [--json]\n"
    "      Per board: flags, bricks by kind, empty cells, palettes; for the\n"
    "      pack: empty boards, exact copies, near copies in groups (each at\n"
    "      most 3 cells from the board that began its group) and the kind and\n"
    "      palette counts. --json prints the same as one JSON object.\n"
    "  help, --help, -h\n"
    "      Show this help.\n"
    "  --version\n"
    "      Show the program's version.\n"
    "\n"
    "Each IN, A, B, BASE, OURS and THEIRS is a board set file, or a board\n"
    "database when its name ends in .pdb; text, diff, merge and stats take -\n"
    "for standard input. A file whose count is 0 is one blank board, as the\n"
    "editor opens it.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or\n"
    "memory runs out, 2 on wrong arguments; diff, merge and build as above.\n";

// Loads `path` into `boards` as the editor's Open does. A rejected file
// gets exactly one line on standard error: the editor's message, or why
// the file could not be read.
bool load_board_set(const std::string& path, std::vector<Board>& boards) {
  // The failure line is written here, so callers only turn false into their exit status and print
  // nothing more.
  const BoardSetRead read = read_board_set_file(path, boards);
  if (read.ok()) return true;
  file_error(path, read_failure_text(read));
  return false;
}

int run_info(const std::vector<std::string>& args) {
  // operands[0] is taken below without a size check, so the test of a.ok() has to come before any
  // use of the operands.
  const tool_options::Arguments a = tool_options::parse_arguments({.command = "info", .operands = {"FILE"}}, args);
  if (!a.ok()) return usage_error(a.error);
  std::vector<Board> boards;
  if (!load_board_set(a.operands[0], boards)) return exit_failure;

  // Only a count of exactly 1 drops the plural s: "0 boards", "1 board", "3 boards".
  const auto count = boards.size();
  std::printf("%zu board%s\n", count, count == 1 ? "" : "s");
  int index = 0;
  for (const Board& b : boards) {
    int cells = 0;
    // 0xFF is the empty cell. The comparison adds 1 for any other byte, so a board of 108 bytes
    // 0xFF prints cells=0.
    for (std::uint8_t c : b.rows) cells += c != 0xFF;
    std::printf("%d flags=%02X reserved=%02X cells=%d\n", index++, b.bonus_flags, b.reserved, cells);
  }
  return finish_output();
}

// Seconds since 1970 as a plain non-negative decimal number.
std::optional<std::int64_t> parse_seconds(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // The empty test comes first because front() needs a character. The digit test refuses a sign:
  // from_chars would read "-0" as 0, which the check for negative values below would let through.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so "12x" gives 12 with `at` short
  // of `end` and is refused here. A number beyond 64 bits, such as 9223372036854775808, comes back
  // as an error in ec.
  if (ec != std::errc() || at != end || value < 0) return std::nullopt;
  return value;
}

// The default database name: the file name without folder and extension, cut
// to the field's 31 bytes without splitting a UTF-8 character.
std::string default_pdb_name(const std::string& in_path) {
  // Going through UTF-8 makes the length below a count of UTF-8 bytes whatever the platform's own
  // path encoding. stem() takes off the last extension only: "packs/a.v2.zbd" gives "a.v2".
  const std::u8string stem = std::filesystem::u8path(in_path).stem().u8string();
  std::string name(stem.begin(), stem.end());
  if (name.size() > static_cast<std::size_t>(pdb_name_max)) {
    // name[cut] is the first byte to be dropped; while it is a continuation byte (10xxxxxx), the
    // cut would fall inside a character and moves back. With 30 ASCII letters and then a two-byte
    // character, the size is 32 and cut starts at 31, on the second byte; it steps to 30, on the
    // lead byte, and 30 bytes are kept.
    std::size_t cut = pdb_name_max;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

// The clock that export_pdb reads: the date fixed before the export.

enum class Format { bin, pdb };

// Looks at the name alone, so OUT need not exist. A file called just ".pdb" has no extension for
// std::filesystem and gives nullopt, like an unknown one.
std::optional<Format> format_of(const std::string& path) {
  const std::u8string u8ext = std::filesystem::u8path(path).extension().u8string();
  std::string ext(u8ext.begin(), u8ext.end());
  // Lowers ASCII letters only and without the locale, so "OUT.PDB" counts as .pdb under any
  // language setting.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == ".bin" || ext == ".zbd") return Format::bin;
  if (ext == ".pdb") return Format::pdb;
  return std::nullopt;
}

// Whether two paths name one file (through links of either kind).
bool same_file(const std::string& a, const std::string& b) {
  // With an error code equivalent() does not throw and gives false on failure, so an OUT that does
  // not exist yet counts as another file than IN.
  std::error_code ignored;
  return std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), ignored);
}

// A .bin export of a board set file passes the boards from the reader to
// OUT a run at a time, as a copy does, instead of holding the set: reading
// the 7 MB of the largest set into fresh memory before writing it made the
// export nearly twice a durable copy of the file. The bytes are those of the
// editor's Save after its Open: a count of 0 is written as the one blank
// board that the editor opens for it, and IN cut short is refused with the
// editor's message (OUT then stays as it was).
int stream_bin_export(const std::string& in, const std::string& out) {
  safe_file::OutputFile target;
  // `wrote` turns false at the first failure and stays so: later runs are then skipped, and `why`
  // keeps the reason of that first failure.
  bool created = false, wrote = true;
  std::string why;
  BoardRuns runs{
      .start =
          [&](std::size_t boards) {
            // The file begins with the board count as two bytes, high byte first: 300 boards are
            // 0x012C, written as 01 2C. OUT is created only here, once the reader has a count to
            // give.
            const char count[2] = {static_cast<char>(boards >> 8), static_cast<char>(boards & 0xFF)};
            created = target.create(out, why);
            wrote = created && target.write(count, 2, why);
          },
      .take =
          [&](const char* blocks, std::size_t boards) {
            wrote = wrote && target.write(blocks, boards * board_block_bytes, why);
          },
  };
  const BoardSetRead read = read_board_set_file(in, runs, {.kind = FileKind::board_set});
  // The read is judged before the writes, so when both failed the message names IN. What was
  // written so far is discarded and never committed.
  if (!read.ok()) {
    target.discard();
    return file_error(in, read_failure_text(read));
  }
  // commit is reached only when every write succeeded; the short circuit keeps an incomplete file
  // from taking OUT's place.
  if (!wrote || !target.commit(why)) return file_error(out, why);
  return exit_ok;
}

int run_export(const std::vector<std::string>& args) {
  // Options may stand before, between or after the two files; "--" ends them.
  const tool_options::Arguments a = tool_options::parse_arguments(
      {
          .command = "export",
          .operands = {"IN", "OUT"},
          .options = {{.names = {"--name"}}, {.names = {"--time"}}},
          .reading = tool_options::Reading::options_until_double_dash,
      },
      args);
  if (!a.ok()) return usage_error(a.error);
  const std::string &in = a.operands[0], &out = a.operands[1];
  const std::optional<std::string> given_name = a.value("--name");
  const std::optional<std::string> given_time = a.value("--time");
  // The format comes from OUT's extension, and this and the option checks below run before any
  // file is opened, so wrong arguments leave OUT untouched.
  const std::optional<Format> format = format_of(out);
  if (!format) return usage_error("export: OUT must end in .zbd, .bin or .pdb: " + out);

  std::string name;
  std::int64_t export_seconds = 0;
  if (*format == Format::bin) {
    // The board set format has no place for a name or a date, so the options are refused rather
    // than silently dropped.
    if (given_name || given_time) return usage_error("export: --name and --time apply to .pdb only");
  } else {
    if (given_name) {
      if (given_name->empty()) return usage_error("export: --name must not be empty");
      // A name given by the user is refused when too long, while the default name is cut to fit.
      // The length counts bytes, not characters: 16 two-byte letters are 32 bytes, one too many.
      if (given_name->size() > static_cast<std::size_t>(pdb_name_max))
        return usage_error("export: --name is " + std::to_string(given_name->size()) + " bytes long, at most " +
                           std::to_string(pdb_name_max) + " fit");
      name = *given_name;
    } else {
      // The default can come out empty, as for an IN that ends in a slash, and is then refused
      // instead of making a database without a name.
      name = default_pdb_name(in);
      if (name.empty()) return usage_error("export: IN has no file name to name the database; use --name");
    }
    // The date comes from --time, then the environment variable, then the system clock. With
    // --time the variable is not looked at, so a malformed value there does no harm; without it, a
    // variable that is set but empty or malformed is an error and does not fall back to the clock.
    if (given_time) {
      auto seconds = parse_seconds(*given_time);
      if (!seconds)
        return usage_error("export: --time needs seconds since 1970 as a non-negative integer: " + *given_time);
      export_seconds = *seconds;
    } else if (const char* env = std::getenv(date_variable)) {
      auto seconds = parse_seconds(env);
      if (!seconds)
        return usage_error(std::string(date_variable) + " needs seconds since 1970 as a non-negative integer: '" +
                           env + "'");
      export_seconds = *seconds;
    } else {
      export_seconds = system_clock_seconds();
    }
  }

  // Streaming needs an IN in the board set format and an OUT that is another file. When both name
  // one file, the way below reads the whole set before it writes.
  if (*format == Format::bin && !names_board_database(in) && !same_file(in, out)) return stream_bin_export(in, out);

  // IN is read into the board set before OUT is touched, so IN may be OUT.
  std::vector<Board> boards;
  if (!load_board_set(in, boards)) return exit_failure;
  const PdbNameBlock block = make_pdb_name_block(name);
  std::string why;
  // The writer is chosen by OUT's format. export_pdb gets a clock that always answers
  // export_seconds, so the database carries the date settled above however often it asks.
  const bool saved = tool_files::save_file(
      out,
      [&](std::ostream& stream) {
        return *format == Format::bin ? write_board_set(stream, boards) : export_pdb(stream, boards, block, [&] { return export_seconds; });
      },
      "more than " + std::to_string(max_file_boards) + " boards do not fit a file", why);
  return saved ? exit_ok : file_error(out, why);
}

int run(std::vector<std::string> args) {
  // front() and erase below need at least one argument.
  if (args.empty()) return usage_error("missing COMMAND");
  // A copy, not a reference: erase moves the next argument into the first slot, and a reference
  // would then name that one. What is left in args is what the command's own parser expects.
  const std::string command = args.front();
  args.erase(args.begin());

  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(usage_text, stdout);
    return finish_output();
  }
  if (command == "--version") {
    std::printf("%s %s\n", tool_name, ZELM_VERSION);
    return finish_output();
  }
  if (command == "info") return run_info(args);
  if (command == "export") return run_export(args);
  if (command == "text") return run_text(args);
  if (command == "build") return run_build(args);
  if (command == "diff") return run_diff(args);
  if (command == "merge") return run_merge(args);
  if (command == "stats") return run_stats(args);
#ifdef ZELM_HAVE_RENDER
  if (command == "render") return run_render(args);
#endif
  // A build without the renderer ends here for "render" too, and treats it as any unknown word.
  return usage_error("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  safe_file::prepare();
  // The arguments are converted inside the guarded call, so a failure in that step is handled like
  // one in the command itself.
  return tool_files::run_guarded([&] { return run(utf8_arguments(argc, argv)); });
}
