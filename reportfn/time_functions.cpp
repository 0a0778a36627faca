#include "reportfn/time_functions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "rating/time_text/time_text.h"

namespace reportfn {
namespace {

// Whole seconds of a time number, truncated toward zero; numbers beyond any time count as 0.
std::int64_t SecondsOf(double number) {
    const double seconds = std::trunc(number * 0.01);
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) return 0;
    return static_cast<std::int64_t>(seconds);
}

int UserErrorOf(UFParameterBlock* block, UserError error) {
    block->result.error_index = error;
    return kUFUserError;
}

void PutText(UFParameterBlock* block, const char* text) {
    if (block->result.text == nullptr || block->result.text_size == 0) return;
    std::snprintf(block->result.text, block->result.text_size, "%s", text);
}

}  // namespace

std::int64_t TextToTime(const char* text) {
    if (text == nullptr) return 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second) < 3) return 0;
    std::tm local{};
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_year = year > 1900 ? year - 1900 : year;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    // This system converts times before 1970 too; the report writer's time numbers start there.
    if (moment == static_cast<std::time_t>(-1) || moment < 0) return -1;
    return static_cast<std::int64_t>(moment);
}

int TimeString(UFParameterBlock* block) {
    if (block == nullptr || block->first == nullptr) return kUFNoParameter;
    const std::int64_t seconds = SecondsOf(block->first->number);
    if (seconds <= 0) return UserErrorOf(block, kZeroNumber);
    PutText(block, rating::TimeToText(seconds).c_str());
    return kUFSuccess;
}

int TimeNumber(UFParameterBlock* block) {
    if (block == nullptr || block->first == nullptr) return kUFNoParameter;
    const char* text = block->first->text;
    const std::size_t length = text == nullptr ? 0 : ::strnlen(text, kMaxTimeText + 1);
    if (length == 0 || length > kMaxTimeText) return UserErrorOf(block, kEmptyOrLong);
    const std::int64_t seconds = TextToTime(text);
    // A time before 1970 would come back as the time number -100, a wrong value given as a
    // success: it is an invalid text like one without a date.
    if (seconds <= 0) return UserErrorOf(block, kInvalidString);
    block->result.number = static_cast<double>(seconds) * 100.0;
    return kUFSuccess;
}

int DurationString(UFParameterBlock* block) {
    if (block == nullptr || block->first == nullptr) return kUFNoParameter;
    std::int64_t seconds = SecondsOf(block->first->number);
    if (seconds < 0) seconds = 0;
    const std::int64_t hours = seconds / 3600;
    char text[32];
    if (hours >= 1000) {
        // "%2d:%02d:%02d" of 1000 hours and more does not fit the return size: hours only.
        std::snprintf(text, sizeof text, "%lldh", static_cast<long long>(hours > 99999999 ? 99999999 : hours));
    } else if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%2d:%02d:%02d", static_cast<int>(hours),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%2d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    }
    PutText(block, text);
    return kUFSuccess;
}

int DurationStringReturnSize(UFParameterBlock*) { return kDurationStringSize; }

}  // namespace reportfn
