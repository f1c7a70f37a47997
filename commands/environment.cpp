#include "commands/environment.h"

#include <QCoreApplication>
#include <QStandardPaths>

Environment Environment::of_system() {
  Environment env;
  // Without an application there is no program to find the folder of.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  if (!dir.isEmpty()) env.program_dir = dir.toStdString() + "/";
  env.config_dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The generic location with a fixed name, not the application's own
  // location: that one is named after the application name ("Zelm-Ed") and,
  // on Windows, roams with the user's profile. On Windows it is the same
  // folder that keeps the settings.
  env.data_dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zelm-ed");
  return env;
}

Environment Environment::in_folder(const QString& folder) {
  Environment env;
  env.program_dir = folder.toStdString() + "/";
  env.config_dir = folder + QStringLiteral("/config");
  env.data_dir = folder + QStringLiteral("/data");
  return env;
}
