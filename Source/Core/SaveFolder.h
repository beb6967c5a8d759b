// The player's save folder (key bindings, "Console.log", the input macro): "<Documents>/My Games/Quillmoor/".
#pragma once

#include <string>

// Empty until prepare_save_folder runs; empty afterwards too when no Documents folder is known, so the files
// are then read and written in the working directory.
extern std::string g_saveFolder;

// Builds the save folder path below `documents` and makes sure a folder stands there (whatever else stood
// under that name is removed). Returns the path, ending in "/", or empty when `documents` is empty. When the
// folder cannot be made or written, one line on stderr says which and why (the game goes on with defaults).
std::string prepare_save_folder(const std::string& documents);

// The first failed save of a file in the save folder, once per run, on stderr: the log may not reach a file.
void report_failed_save(const std::string& path, const std::string& why);
