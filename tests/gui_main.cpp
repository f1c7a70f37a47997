// Runs GoogleTest inside a QApplication on the offscreen platform.
#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <cstdlib>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

// The offscreen platform on Windows reads fonts from the folder that
// QT_QPA_FONTDIR names, not from the system: with none found it draws every
// character as a box as wide as the font is high, and no text that must fit
// would fit. It is given the system's fonts and the system's message font,
// the one the real program gets from the Windows platform.
static void use_the_system_fonts() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
      qputenv("QT_QPA_FONTDIR", (QString::fromWCharArray(windows, static_cast<int>(length)) + "\\Fonts").toLocal8Bit());
  }
}

static void use_the_system_message_font() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
  const LOGFONTW& font = metrics.lfMessageFont;
  QFont message_font(QString::fromWCharArray(font.lfFaceName));
  // A negative height is the characters' height in pixels at 96 dots an inch.
  if (font.lfHeight < 0) message_font.setPointSizeF(-font.lfHeight * 72.0 / 96.0);
  QApplication::setFont(message_font);
}
#endif

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
  use_the_system_fonts();
#endif
#ifndef _WIN32
  // The system's data folder, as a test finds it through
  // Environment::of_system(), is a folder of this run, not the user's.
  QTemporaryDir data_home;
  qputenv("XDG_DATA_HOME", data_home.path().toLocal8Bit());
#endif
  QApplication app(argc, argv);
#ifdef _WIN32
  use_the_system_message_font();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
