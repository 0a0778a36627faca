// The library's thread-local block is aligned to 64 bytes on purpose.
//
// A thread of the host that calls into the library (every export runs on the caller's thread)
// gets the library's thread-local block from malloc, because the library is loaded at run time.
// The leak checker of the sanitizer runtime that the test builds use guesses the bounds of such
// a block from an old glibc's layout whenever it starts 16 bytes into a page, and then reads
// the allocator's own chunk header as those bounds: it walks garbage and crashes at the
// process's exit. With an alignment above malloc's own, glibc places the block at a 64-byte
// boundary inside a larger allocation, so the guess never applies. Nothing reads this variable.

namespace {

[[gnu::used]] alignas(64) thread_local char tls_block_alignment;

}  // namespace
