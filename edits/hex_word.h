#pragma once
// One byte as the clipboard's text forms write it: exactly two hex digits,
// upper case when written, either case when read; no sign, no 0x, no single
// digit.
#include <QString>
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
