#pragma once
// The user's data folder, where the editor keeps what it must not lose:
// recovery copies and backups. ~/.local/share/zelm-ed on Linux
// ($XDG_DATA_HOME/zelm-ed when that is set), %LOCALAPPDATA%\zelm-ed on
// Windows, the same folder that keeps the settings there.
#include <QString>

QString data_folder();
