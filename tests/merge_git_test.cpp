// git mergetool configured as the README says, in a scratch repository with
// a conflicting pack on two branches; the README's zelm-ed is the program
// that resolves through the real window by a rule (merge_resolver_child).
// Given up, the pack stays unmerged; resolved, git takes the merged bytes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compare_packs.h"
#include "files/board_set_file.h"
#include "tests/whole_file.h"

#ifndef _WIN32
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using compare_packs::board;
using compare_packs::cell_of;

BoardBlock with_cell(BoardBlock b, int cell, std::uint8_t v) {
  cell_of(b, cell) = v;
  return b;
}

// The lines of the README's block that starts with `first`.
std::vector<std::string> readme_lines(const std::string& first) {
  std::ifstream readme(fs::path(ZELM_SOURCE_DIR) / "README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  const std::size_t from = text.find(first);
  std::vector<std::string> lines;
  if (from == std::string::npos) return lines;
  std::istringstream block(text.substr(from, text.find("```", from) - from));
  for (std::string line; std::getline(block, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(MergeGit, MergetoolResolvesThroughTheWindowAndGitSeesIt) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  QTemporaryDir dir;
  const fs::path repo = fs::path(dir.path().toStdString()) / "repo";
  fs::create_directory(repo);
  const std::string tool_dir = fs::path(ZELM_TOOL).parent_path().string();
  std::string rule;
  auto sh = [&](const std::string& line) {
    const std::string command = "cd '" + repo.string() + "' && export PATH='" + tool_dir + "':\"$PATH\" " +
                                "GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t " +
                                "GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t " +
                                "ZELM_MERGE_RULE=" + rule + " && { " + line + "; } >'" +
                                (repo.parent_path() / "git-out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                     file_bytes(repo.parent_path() / "git-out").value_or("")};
  };
  ASSERT_EQ(sh("git init -q -b main").first, 0);
  // The driver's lines, then the merge tool's with the resolving program in
  // zelm-ed's place.
  const auto driver = readme_lines("echo '*.zbd diff=zelm merge=zelm' >> .gitattributes");
  const auto tool = readme_lines("git config mergetool.zelm.cmd");
  ASSERT_FALSE(driver.empty());
  ASSERT_EQ(tool.size(), 2u);
  for (const std::string& line : driver) ASSERT_EQ(sh(line).first, 0) << line;
  for (std::string line : tool) {
    const std::size_t at = line.find("zelm-ed ");
    if (at != std::string::npos) line.replace(at, 7, std::string("'") + ZELM_MERGE_RESOLVER + "'");
    ASSERT_EQ(sh(line).first, 0) << line;
  }

  // Ours paints board 0 and deletes board 2, and paints board 1's cell 5;
  // theirs paints cell 5 otherwise and board 2's cell 9.
  const BoardBlocks base{board(1), board(2), board(3)};
  const BoardBlocks ours{with_cell(board(1), 0, 0x33), with_cell(board(2), 5, 0x11)};
  const BoardBlocks theirs{board(1), with_cell(board(2), 5, 0x22), with_cell(board(3), 9, 0x22)};
  put_file(repo / "castle.zbd", board_set_bytes(base));
  ASSERT_EQ(sh("git add . && git commit -qm base").first, 0);
  ASSERT_EQ(sh("git checkout -qb theirs").first, 0);
  put_file(repo / "castle.zbd", board_set_bytes(theirs));
  ASSERT_EQ(sh("git commit -qam theirs").first, 0);
  ASSERT_EQ(sh("git checkout -q main").first, 0);
  put_file(repo / "castle.zbd", board_set_bytes(ours));
  ASSERT_EQ(sh("git commit -qam ours").first, 0);
  auto [status, out] = sh("git merge -q --no-edit theirs");
  ASSERT_NE(status, 0) << out;
  const auto unmerged = [&] { return sh("git diff --name-only --diff-filter=U").second; };
  ASSERT_EQ(unmerged(), "castle.zbd\n");

  // Given up: the merge tool fails and the pack stays unmerged.
  rule = "none";
  std::tie(status, out) = sh("git mergetool --tool=zelm --no-prompt");
  EXPECT_NE(status, 0) << out;
  EXPECT_EQ(unmerged(), "castle.zbd\n") << out;

  // Resolved with theirs for every conflict: the board ours deleted is kept
  // as theirs has it, and ours' clean change stays.
  rule = "theirs";
  std::tie(status, out) = sh("git mergetool --tool=zelm --no-prompt");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(unmerged(), "") << out;
  const BoardBlocks want{with_cell(board(1), 0, 0x33), with_cell(board(2), 5, 0x22), with_cell(board(3), 9, 0x22)};
  EXPECT_EQ(file_bytes(repo / "castle.zbd").value_or(""), board_set_bytes(want));
  std::tie(status, out) = sh("git status --porcelain --untracked-files=no");
  EXPECT_EQ(out, "M  castle.zbd\n");
  EXPECT_EQ(sh("git commit -qm merged").first, 0);
}

}  // namespace
#endif
