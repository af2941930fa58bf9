#pragma once

#include <string>

class GameData;

// One copy of the game at a time on a data folder. Each copy keeps the settings and the
// progress in memory and writes them back, so with two at once the one that quits last
// would overwrite what the other saved. The copy that starts first therefore claims the
// folder through the lock file "Lock" in it, held until the process ends (the system lets
// go of the claim of a copy that was killed, so a dead copy never blocks the next start),
// and a copy started while the folder is claimed ends before it writes anything.

// The lock file: "<data folder>/Glimmerfall/Lock".
[[nodiscard]] std::string getDataFolderLockPath();

// The language setting of "Config" (a code of Languages.h), read without writing or
// removing anything: English when the file is missing or damaged or names no language.
// Any thread.
[[nodiscard]] int readLanguageSetting();

// Tells the player of a copy started while another one runs on the same data folder that
// the game is already running: a Warning line under "Glimmerfall" on the standard error
// stream (this copy starts no log file) and an information box in the language of the
// settings, whose texts it loads into data. Writes no file. Main thread.
void reportAlreadyRunning(GameData& data);
