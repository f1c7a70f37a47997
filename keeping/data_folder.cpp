#include "keeping/data_folder.h"

#include <QStandardPaths>

QString data_folder() {
  // The generic location with a fixed name, not the application's own
  // location: that one is named after the application name ("Zelm-Ed") and,
  // on Windows, roams with the user's profile.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zelm-ed");
}
