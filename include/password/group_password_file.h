#pragma once
// The group password file vtldbase.vrt in the program directory (the current directory of every
// program that uses it): a sequence of 12-byte little-endian records without a header,
//   0  u32  group: a user group's EndpointID, 0 for global read-only access, 0xFFFFFFFF = free
//   4  u32  digest low
//   8  u32  digest high
// A digest belongs to at most one group and a group has at most one record; a deleted group's
// record is marked free (its digest halves stay) and free records are reused before the file
// grows. A trailing partial record is a damaged file.
//
// Results share the number space of the console protocol's errors, so callers show them with the
// same texts. Every operation opens, uses and closes the file; nothing is cached.

#include <cstdint>

#include "include/password/password_digest.h"

namespace password {

inline constexpr char kGroupPasswordFileName[] = ".\\vtldbase.vrt";
inline constexpr uint32_t kFreeRecordGroup = 0xFFFFFFFFu;

// Result numbers; any other value is the system error code of a failed read, seek or write.
inline constexpr uint32_t kPasswordOk = 0;
inline constexpr uint32_t kPasswordFileError = 4;  // cannot be opened, or ends in a partial record
inline constexpr uint32_t kPasswordInUse = 7;
inline constexpr uint32_t kPasswordInvalid = 17;  // no record holds the digest

// The group whose record holds the digest.
uint32_t LookupGroupPassword(uint32_t low, uint32_t high, uint32_t* group);
// Stores the group's digest in its own record, else the first free record, else at the end.
// Opens the file without sharing, so it fails with 4 while another open holds it.
uint32_t SetGroupPassword(uint32_t group, uint32_t low, uint32_t high);
// Marks the group's record free; 0 also when the group has none.
uint32_t DeleteGroupPassword(uint32_t group);

}  // namespace password
