#pragma once
// The value texts of the text, access, e-mail and performance reports: kilobytes, hours and
// minutes, money, and the names of ports and sockets. Reports run at once on console dispatch,
// web and schedule threads, so each text is returned by value, never from a buffer shared by
// the callers.

#include <cstdint>
#include <string>

namespace engine {

// "%u KB" of the bytes rounded to whole kilobytes: (bytes + 512) / 1024.
std::string FormatKB(uint64_t bytes);

// "%u:%02u": hours and minutes of the seconds rounded to the minute (seconds + 30).
std::string FormatDuration(uint64_t seconds);

// The amount in the monetary format of the process locale, at most 32 characters; "%.2f" in the
// C locale and when the locale cannot format it.
std::string FormatCurrency(double amount);

// The name of a port of a frame kind: TCP/IP (6) from [Port] of .\ipport.ini by the decimal port
// number (default "#%ld"), IPX/SPX (7) from [Port] of .\ipxport.ini by the hexadecimal socket
// number (default "#%x"); other kinds "#%.4XH". At most 127 characters.
std::string PortName(uint32_t type, uint32_t number);

}  // namespace engine
