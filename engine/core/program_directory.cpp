#include "engine/core/program_directory.h"

#include "engine/core/engine_settings.h"
#include "platform/fs/file_system.h"

namespace engine {

std::string EngineProgramDirectory() {
    const std::string& named = Settings().ProgramDirectory;
    return named.empty() ? platform::fs::CurrentDirectory() : named;
}

}  // namespace engine
