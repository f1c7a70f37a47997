/*
 * Checks reading, changing and re-encoding INI text, all on strings in memory, with no file
 * touched. ini_get() looks a key up in a section, and ini_set() returns the whole text with one
 * key changed, so its result can be fed to either function again. ini_decode() turns a file's
 * bytes into UTF-8 text and remembers their encoding, which ini_encode() needs to give the same
 * bytes back. Most tests walk a table and name the failing case in their output.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/ini_file.h"

namespace {

// No `value` means that the key is not found, while an empty string means that it is there with
// nothing after the equals sign. Callers can tell the two apart, so the tests do too.
struct GetCase {
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

TEST(IniFile, GetFindsKeysWithoutCaseAndTrimsValues) {
  // Spaces around a value go but those inside stay, as in "/b/a b.zbd". A key that is commented
  // out, stands before the first section or belongs to another section does not count.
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

// `after` is the complete text expected, so a change to any other line, comment or line break
// fails the case.
struct SetCase {
  const char* name;
  const char* before;
  const char* key;
  const char* value;
  const char* after;
};

// Every case writes into the section "general".
TEST(IniFile, SetChangesOneLineAndKeepsEverythingElse) {
  // A changed line is written anew as key=value with the caller's spelling, so "CurFile =
  // /old.zbd" becomes "curfile=/new.zbd". A missing key goes after the section's last filled line,
  // before the blank line that parts it from the next section. A missing section goes at the end,
  // after a line break if the text lacks one.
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
  // The first round creates the section and both keys; the next two must replace the values in
  // place. The last round leaves round2 and 4 + 2 = 6, with no line doubled.
  std::string text;
  for (int round = 0; round < 3; ++round) {
    text = ini_set(text, "general", "curfile", "/b/round" + std::to_string(round) + ".zbd");
    text = ini_set(text, "general", "zoom", std::to_string(4 + round));
  }
  EXPECT_EQ(text, "[general]\ncurfile=/b/round2.zbd\nzoom=6\n");
}

TEST(IniFile, ValuesThatReadingWouldChangeAreQuotedAndReadBackAsWritten) {
  // Reading trims outer spaces and takes off quotes, so such values survive only if writing wraps
  // them. The plain and empty ones go through the same round trip.
  const char* const values[] = {"/b/ends in a space.zbd ", " /b/starts.zbd", "\"/b/quoted.zbd\"", "'x'", "", "plain"};
  for (const char* value : values) {
    const std::string text = ini_set("", "general", "curfile", value);
    EXPECT_EQ(ini_get(text, "general", "curfile"), std::optional<std::string>(value)) << text;
  }
  EXPECT_EQ(ini_set("", "general", "curfile", "/b/a.zbd "), "[general]\ncurfile=\"/b/a.zbd \"\n");
}

// Bytes as Windows editors save them: the text comes out as UTF-8, and
// encoding it again gives the same bytes, byte-order mark included.
TEST(IniFile, Utf16AndMarkedFilesDecodeToTextAndEncodeBackToTheSameBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    IniEncoding encoding;
  };
  // The UTF-16 strings contain zero bytes, so their length is given: 2 for the mark, 6 for "[g]",
  // 2 for the letter and 4 for the surrogate pair make 14.
  const Case cases[] = {
      {"plain", "[general]\nzoom=4\n", "[general]\nzoom=4\n", IniEncoding::Utf8},
      {"UTF-8 mark", "\xEF\xBB\xBF[g]\r\n", "[g]\r\n", IniEncoding::Utf8WithMark},
      // "[g]" then a Cyrillic letter and a character beyond 16 bits.
      {"UTF-16 LE", std::string("\xFF\xFE[\0g\0]\0\x14\x04\x3D\xD8\x00\xDE", 14),
       "[g]\xD0\x94\xF0\x9F\x98\x80", IniEncoding::Utf16LittleEndian},
      {"UTF-16 BE", std::string("\xFE\xFF\0[\0g\0]\x04\x14\xD8\x3D\xDE\x00", 14),
       "[g]\xD0\x94\xF0\x9F\x98\x80", IniEncoding::Utf16BigEndian},
      {"UTF-16 mark alone", "\xFF\xFE", "", IniEncoding::Utf16LittleEndian},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IniText decoded = ini_decode(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(ini_encode(decoded.text, decoded.encoding), c.bytes);
  }
  // A lone surrogate and half a unit at the end are no characters.
  EXPECT_EQ(ini_decode(std::string("\xFF\xFE" "a\0\x00\xD8" "b\0c", 9)).text, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(IniFile, TextWithoutLineEndsGetsTheNewLineAskedFor) {
  // The last argument decides the line ends only while the text has none. In the second case the
  // bare header also has to be ended with it before the key can follow.
  EXPECT_EQ(ini_set("", "general", "zoom", "4", "\r\n"), "[general]\r\nzoom=4\r\n");
  EXPECT_EQ(ini_set("[general]", "general", "zoom", "4", "\r\n"), "[general]\r\nzoom=4\r\n");
  // A file's own line ends win.
  EXPECT_EQ(ini_set("[a]\nb=c\n", "general", "zoom", "4", "\r\n"), "[a]\nb=c\n[general]\nzoom=4\n");
}

}  // namespace
