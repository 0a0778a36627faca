#pragma once
// The library load: the program directory becomes the current directory, the engine log is
// emptied, the engine's temporary directory is made (temp_directory.h), and the settings are
// read once (engine_settings.h).

#include <string>

namespace engine {

// Runs once when the library loads (tests call it themselves). False, and every export fails,
// when the Setup key is missing.
bool LoadEngine();

// Whether the load succeeded.
bool EngineLoaded();

// The [Database] keys, read by QsnVtlDataInit.
void ReadDatabaseSettings();

// The registry value `Subnets`; false when it is missing or cannot be read.
bool ReadSubnetsValue(std::string* text);

// Back to the state before the load (tests).
void ForgetEngineLoad();

}  // namespace engine
