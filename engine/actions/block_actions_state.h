#pragma once
// What the blocking actions keep for the engine's run: the frame counter that numbers forged
// frames, and the computer name their notices are signed with. Both are set when the library
// loads.

#include <cstdint>
#include <string>

#include "include/vtldata/vtldata.h"

namespace engine {

// Sets up the blocking actions at library load: the frame counter starts at the low 16 bits of
// `load_time`, the computer name is kept (at most 15 characters), and the policy server's address
// is taken from the settings.
void LoadBlockActions(DBTime load_time, std::string computer_name);
// The same with the current time and this machine's computer name.
void LoadBlockActions();

// The identification of the next forged frame; each call raises the counter by one.
std::uint16_t NextFrameIdentification();

// The computer name read at load; empty when it could not be read.
std::string BlockingComputerName();

}  // namespace engine
