#pragma once
// Allocations of at least this many bytes fail while it is not 0: how the socket tests make a
// report run out of memory. The test program's operator new reads it.

#include <atomic>
#include <cstddef>

extern std::atomic<std::size_t> g_refuse_from;
