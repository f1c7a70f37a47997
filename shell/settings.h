#pragma once
// "zelm-ed.ini" in the program's folder: section "general", keys "curfile"
// and "zoom". Read once at start-up, written once at shutdown.
inline constexpr const char* settings_file_name = "zelm-ed.ini";

// Reopens the remembered file or makes one blank board; sets zoom (a value
// outside 4..12 or not a number gives 4).
void load_settings();
void save_settings();
