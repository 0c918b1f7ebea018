// Where the program keeps the files that the Windows program keeps beside its program file.
// Folders are returned without a trailing '/'. Any thread may call.
#pragma once

#include <string>

// The folder of the running executable (/proc/self/exe), empty if it cannot be found.
std::string ProgramFolder();

// The folder for "Setting.ini": programFolder when it is a writable folder, else the per-user config
// folder UserConfigFolder() + "/vistrel" (created when missing).
std::string SettingFolder(const std::string& programFolder = ProgramFolder());

// The user's videos folder: XDG_VIDEOS_DIR from the environment, else from user-dirs.dirs in the
// per-user config folder, else $HOME/Videos.
std::string VideosFolder();

// The default output folder, VideosFolder() + "/Vistrel": an installed program's own folder is not
// the user's to write. Not created here.
std::string DefaultOutputFolder();

// SettingFolder() + "/Setting.ini".
std::string SettingIniPath();
