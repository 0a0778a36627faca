#pragma once
// The transport library's calls (orb_exports.h), as the exported functions make them, over the
// process's sessions: one session and one adapter per process at a time, refused everywhere
// while a use count share is held (use_count.h).

#include <cstdint>

namespace transport {

std::int32_t OrbInit(char** address_texts, std::uint32_t* status);
std::int32_t OrbInitEx(char** address_texts, std::uint32_t* status, std::uint32_t mode);
std::int32_t OrbRead(std::uint8_t* buffer, std::int32_t size);
std::int32_t OrbWrite(const std::uint8_t* frame, std::int32_t length);
void OrbDeinit();
std::int32_t OrbDebug(std::uint32_t a, std::uint32_t b);

// Tears every session of the process down and ends its use count share: the library's unload
// and the process's exit.
void TearDownProcessSessions();

}  // namespace transport
