#pragma once
// One byte as the clipboard's text forms write it: exactly two hex digits,
// upper case when written, either case when read; no sign, no 0x, no single
// digit. And the words of a text form, as they are read.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

inline QString hex_word(std::uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

inline std::optional<std::uint8_t> byte_of_hex_word(const QString& w) {
  if (w.size() != 2) return std::nullopt;
  int value = 0;
  for (const QChar c : w) {
    const char16_t u = c.unicode();
    const int digit = u >= '0' && u <= '9'   ? u - '0'
                      : u >= 'a' && u <= 'f' ? u - 'a' + 10
                      : u >= 'A' && u <= 'F' ? u - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<std::uint8_t>(value);
}

// The words of a text form: what lies between runs of spaces, tabs and line
// ends, of any length. At most `most` + 1 words are taken: a text with more
// is none of the forms, however long it is, and is not split further.
inline QStringList text_words(const QString& text, qsizetype most) {
  const auto spacing = [](QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
  };
  QStringList words;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n && words.size() <= most;) {
    while (i < n && spacing(text[i])) ++i;
    const qsizetype start = i;
    while (i < n && !spacing(text[i])) ++i;
    if (i > start) words.append(text.mid(start, i - start));
  }
  return words;
}
