#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document/ini_file.h"

namespace {

struct GetCase {
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

TEST(IniFile, GetFindsKeysWithoutCaseAndTrimsValues) {
  const GetCase cases[] = {
      {"[General]\nCURFILE =  /b/a b.zbd  \n", "general", "curfile", "/b/a b.zbd"},
      {"[general]\r\nzoom=8\r\n", "GENERAL", "Zoom", "8"},
      {"[general]\ncurfile=\nzoom=4\n", "general", "curfile", ""},
      {"[other]\nzoom=8\n[general]\nzoom=6", "general", "zoom", "6"},
      {"[general]\n; zoom=5\n", "general", "zoom", std::nullopt},
      {"zoom=5\n[general]\n", "general", "zoom", std::nullopt},
      {"[other]\nzoom=5\n", "general", "zoom", std::nullopt},
      {"", "general", "zoom", std::nullopt},
  };
  for (const GetCase& c : cases) EXPECT_EQ(ini_get(c.text, c.section, c.key), c.value) << c.text;
}

struct SetCase {
  const char* name;
  const char* before;
  const char* key;
  const char* value;
  const char* after;
};

// Every case writes into the section "general".
TEST(IniFile, SetChangesOneLineAndKeepsEverythingElse) {
  const SetCase cases[] = {
      {"existing key, other case, CRLF",
       "; editor settings\r\n[General]\r\nCurFile = /old.zbd\r\nzoom=4\r\n[other]\r\ncurfile=keep\r\n", "curfile",
       "/new.zbd", "; editor settings\r\n[General]\r\ncurfile=/new.zbd\r\nzoom=4\r\n[other]\r\ncurfile=keep\r\n"},
      {"comments in the section", "[general]\n; remembered\ncurfile=a\n# zoom\nzoom=4\n", "zoom", "12",
       "[general]\n; remembered\ncurfile=a\n# zoom\nzoom=12\n"},
      {"same key in an earlier section", "[x]\nzoom=1\n[general]\nzoom=2\n", "zoom", "9",
       "[x]\nzoom=1\n[general]\nzoom=9\n"},
      {"missing key", "[general]\nzoom=8\n\n[other]\na=1\n", "curfile", "/b/c.zbd",
       "[general]\nzoom=8\ncurfile=/b/c.zbd\n\n[other]\na=1\n"},
      {"missing section, no final line break", "[other]\na=1", "zoom", "4", "[other]\na=1\n[general]\nzoom=4\n"},
      {"missing section, CRLF", "[other]\r\na=1\r\n", "zoom", "4", "[other]\r\na=1\r\n[general]\r\nzoom=4\r\n"},
      {"missing file, empty value", "", "curfile", "", "[general]\ncurfile=\n"},
  };
  for (const SetCase& c : cases) {
    const std::string after = ini_set(c.before, "general", c.key, c.value);
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_EQ(ini_get(after, "general", c.key), c.value) << c.name;
  }
}

TEST(IniFile, WritesReadBackThroughRepeatedSaves) {
  std::string text;
  for (int round = 0; round < 3; ++round) {
    text = ini_set(text, "general", "curfile", "/b/round" + std::to_string(round) + ".zbd");
    text = ini_set(text, "general", "zoom", std::to_string(4 + round));
  }
  EXPECT_EQ(text, "[general]\ncurfile=/b/round2.zbd\nzoom=6\n");
}

TEST(IniFile, ValuesThatReadingWouldChangeAreQuotedAndReadBackAsWritten) {
  const char* const values[] = {"/b/ends in a space.zbd ", " /b/starts.zbd", "\"/b/quoted.zbd\"", "'x'", "", "plain"};
  for (const char* value : values) {
    const std::string text = ini_set("", "general", "curfile", value);
    EXPECT_EQ(ini_get(text, "general", "curfile"), std::optional<std::string>(value)) << text;
  }
  EXPECT_EQ(ini_set("", "general", "curfile", "/b/a.zbd "), "[general]\ncurfile=\"/b/a.zbd \"\n");
}

}  // namespace
