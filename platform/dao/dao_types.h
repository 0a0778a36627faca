#pragma once
// DAO's numbers for field types, recordset types, options, lock modes and update types, and the
// base of every object the layer hands out.

#include <cstdint>

namespace platform::dao {

// Field types.
constexpr int kDbInteger = 3;  // signed 16 bits
constexpr int kDbLong = 4;     // signed 32 bits
constexpr int kDbText = 10;    // text of at most Size characters (255 at most)

constexpr int kMaxTextSize = 255;

// Field attributes that CreateField takes. Every column of the file can be updated, so this one
// asks for nothing the layer would not do anyway.
constexpr int kDbUpdatableField = 32;

// Recordset types.
constexpr int kOpenTable = 1;
constexpr int kOpenForwardOnly = 8;

// Recordset options (bits).
constexpr int kDenyWrite = 1;
constexpr int kDenyRead = 2;
constexpr int kReadOnlyOption = 4;
constexpr int kAppendOnly = 8;

// Lock modes.
constexpr int kLockPessimistic = 2;
constexpr int kLockOptimistic = 3;
constexpr int kLockReadOnly = 4;

// Update types of Update and CancelUpdate.
constexpr int kUpdateRegular = 1;

// Every object the layer hands out is held through a std::shared_ptr of this base, so that a
// holder can keep any of them.
class Object {
public:
    virtual ~Object() = default;
};

}  // namespace platform::dao
