#pragma once
// Files written through another name, for the editor's and zelm-tool's tests
// alike: a symbolic link, a chain of two whose targets are relative to each
// link's own folder, a link to a file that is not there yet, and a second
// (hard) name of a file. Whatever writes through the name must leave the
// links links, give every name of the file the new bytes, keep the file's
// permissions and leave nothing else behind.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/whole_file.h"

namespace link_cases {

namespace fs = std::filesystem;

struct LinkCase {
  const char* name;
  fs::path write;               // the name written to
  fs::path file;                // the file that gets the new bytes
  std::vector<fs::path> links;  // stay symbolic links
  std::vector<fs::path> names;  // all show the new bytes
  bool existed = true;
};

// Every path under `folder`, relative to it, to see that nothing is left
// beside the files.
inline std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path().lexically_relative(folder).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file of the old bytes with mode 0640 where there are modes.
inline fs::path old_file(const fs::path& p, const std::string& old_bytes) {
  put_file(p, old_bytes);
  std::error_code ignored;
  fs::permissions(p, fs::perms(0640), ignored);
  return p;
}

// Makes the cases under `folder`. Where this system makes no symbolic link
// (Windows without the privilege), only the hard link is made and
// `no_symlinks` says why.
inline std::vector<LinkCase> make(const fs::path& folder, const std::string& old_bytes, std::string& no_symlinks) {
  fs::create_directories(folder / "real");
  fs::create_directories(folder / "sub");
  std::vector<LinkCase> cases;

  const fs::path three = old_file(folder / "real" / "three.zbd", old_bytes);
  fs::create_hard_link(three, folder / "hard.zbd");
  cases.push_back({"a second name (hard link)", folder / "hard.zbd", three, {}, {folder / "hard.zbd", three}});

  std::error_code made;
  const fs::path one = old_file(folder / "real" / "one.zbd", old_bytes);
  fs::create_symlink(fs::path("real") / "one.zbd", folder / "link.zbd", made);
  if (made) {
    no_symlinks = made.message();
    return cases;
  }
  cases.push_back({"a symbolic link", folder / "link.zbd", one, {folder / "link.zbd"}, {folder / "link.zbd", one}});

  const fs::path two = old_file(folder / "real" / "two.zbd", old_bytes);
  fs::create_symlink(fs::path("real") / "two.zbd", folder / "first.zbd");
  fs::create_symlink(fs::path("..") / "first.zbd", folder / "sub" / "second.zbd");
  cases.push_back({"a chain of two links",
                   folder / "sub" / "second.zbd",
                   two,
                   {folder / "first.zbd", folder / "sub" / "second.zbd"},
                   {folder / "sub" / "second.zbd", folder / "first.zbd", two}});

#ifndef _WIN32
  // Writing makes the file the link names, as a shell's redirection does.
  // (Windows cannot read where such a link points without its raw data;
  // there it is refused.)
  const fs::path fresh = folder / "real" / "new.zbd";
  fs::create_symlink(fs::path("real") / "new.zbd", folder / "dangling.zbd");
  cases.push_back({"a link to a file not there yet", folder / "dangling.zbd", fresh, {folder / "dangling.zbd"},
                   {folder / "dangling.zbd", fresh}, false});
#endif
  return cases;
}

// Checks a write of `new_bytes` through the case's name; `before` is tree()
// of `folder` before the write.
inline void expect_written(const LinkCase& c, const std::string& new_bytes, const fs::path& folder,
                           std::vector<std::string> before) {
  for (const fs::path& link : c.links) EXPECT_TRUE(fs::is_symlink(link)) << link << " is no longer a link";
  for (const fs::path& name : c.names) EXPECT_EQ(file_bytes(name), new_bytes) << name;
#ifndef _WIN32
  // (Windows's C library may give one name for every file; there the bytes
  // under each name show a split file.)
  EXPECT_EQ(fs::hard_link_count(c.file), c.names.size() - c.links.size()) << "the file was split from its names";
  if (c.existed) {
    EXPECT_EQ(fs::status(c.file).permissions(), fs::perms(0640)) << "the file's permissions changed";
  }
#endif
  if (!c.existed) {
    before.push_back(c.file.lexically_relative(folder).generic_string());
    std::sort(before.begin(), before.end());
  }
  EXPECT_EQ(tree(folder), before) << "something was left beside the files";
}

}  // namespace link_cases
