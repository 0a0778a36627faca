#pragma once
// The engine's program directory: the one its host named at load, else the current directory
// (the service host changes into the program directory before it loads the engine).

#include <string>

namespace engine {

std::string EngineProgramDirectory();

}  // namespace engine
