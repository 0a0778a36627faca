#pragma once
// The calling interface between a report writer and libU2LVTL.so, the user function library of
// the monitor's time functions. No report writer on this system defines it, so it is defined
// here: a report writer (or a test) includes this header, loads the library by name and finds the
// entry points below by name.
//
// A formula function gets a parameter block: its first parameter (a number as a double, or a
// text) and the return slot, which holds the caller's text buffer for a text result, the double of
// a number result, or the index of a user error. It returns kUFSuccess, kUFUserError (the error's
// index in the return slot, its text from UFErrorRecovery) or kUFNoParameter.

#include <cstddef>
#include <cstdint>

extern "C" {

enum UFParameterKind : std::int16_t { kUFNumber = 1, kUFString = 2 };

struct UFParameter {
    UFParameterKind kind;
    double number;     // a Number parameter's value
    const char* text;  // a String parameter's text, ended by a zero byte
};

struct UFReturnSlot {
    // For a String function: the caller's buffer of `text_size` bytes, at least the function's
    // return size. A longer result is cut to fit.
    char* text;
    std::size_t text_size;
    // For a Number function.
    double number;
    // After kUFUserError: the index of the user error (UFErrorRecovery's text).
    std::uint16_t error_index;
};

struct UFParameterBlock {
    const UFParameter* first;  // null: the block has no first parameter
    UFReturnSlot result;
};

inline constexpr int kUFSuccess = 0;
inline constexpr int kUFUserError = -1;
inline constexpr int kUFNoParameter = 6;

using UFFunction = int (*)(UFParameterBlock*);
using UFReturnSizeFunction = int (*)(UFParameterBlock*);

// An entry of the definition table; the table ends with an entry whose definition is null.
struct UFFunctionDefinition {
    const char* definition;
    UFFunction function;
    UFReturnSizeFunction return_size;  // null for a Number function
};

// What the three getters return: the value 6 and the table (of UFFunctionDefinition, or of texts
// ended by a null text). The other platform's record packs a 32-bit pointer into 6 bytes; here it
// is a natural struct.
struct UFTableRecord {
    std::uint16_t tag;
    const void* table;
};
inline constexpr std::uint16_t kUFTableTag = 6;

int UFInitialize();
int UFTerminate();
std::uint16_t UFGetVersion();
const UFTableRecord* UFGetFunctionDefStrings();
const UFTableRecord* UFGetFunctionTemplates();
const UFTableRecord* UFGetFunctionExamples();
// The text of the user error whose index is in the block's return slot; null for another index.
const char* UFErrorRecovery(UFParameterBlock* block, void* unused);
void UFStartJob(std::uint32_t job);
void UFEndJob(std::uint32_t job);

int VtlTimeString(UFParameterBlock* block);
int VtlTimeStringRetSize(UFParameterBlock* block);

}  // extern "C"
