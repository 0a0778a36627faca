/* The ELF note that carries the build's version in every program and shared library: owner
 * "Vantrel", type 1, and three 32-bit numbers in the file's byte order (major, minor, build).
 * Plain C, as the note's own source (cmake/version_note.c.in) includes it too. */
#ifndef VANTREL_PLATFORM_PROCESS_VERSION_NOTE_H
#define VANTREL_PLATFORM_PROCESS_VERSION_NOTE_H

#define VTL_VERSION_NOTE_OWNER "Vantrel"
#define VTL_VERSION_NOTE_TYPE 1u

#endif
