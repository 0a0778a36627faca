// The entry points of libU2LVTL.so.

#include "reportfn/job_list.h"
#include "reportfn/time_functions.h"
#include "reportfn/user_functions.h"

#define UF_EXPORT __attribute__((visibility("default")))

namespace {

const UFFunctionDefinition kDefinitions[] = {
    {"String VtlTimeString (Number)", VtlTimeString, VtlTimeStringRetSize},
    {"Number VtlTimeNumber (String)", reportfn::TimeNumber, nullptr},
    {"String VtlDurationString (Number)", reportfn::DurationString, reportfn::DurationStringReturnSize},
    {nullptr, nullptr, nullptr},
};
const char* const kTemplates[] = {"VtlTimeString(!)", "VtlTimeNumber(!)", "VtlDurationString(!)", nullptr};
const char* const kExamples[] = {"\tVtlTimeString (number)", "\tVtlTimeNumber (string)",
                                 "\tVtlDurationString (number)", nullptr};
const char* const kUserErrors[] = {"number can't be zero", "empty string or too long", "invalid string"};

const UFTableRecord kDefinitionRecord = {kUFTableTag, kDefinitions};
const UFTableRecord kTemplateRecord = {kUFTableTag, kTemplates};
const UFTableRecord kExampleRecord = {kUFTableTag, kExamples};

}  // namespace

extern "C" {

UF_EXPORT int UFInitialize() { return 0; }
// Starting and ending the library is one routine.
UF_EXPORT int UFTerminate() __attribute__((alias("UFInitialize")));

UF_EXPORT std::uint16_t UFGetVersion() { return 256; }
UF_EXPORT const UFTableRecord* UFGetFunctionDefStrings() { return &kDefinitionRecord; }
UF_EXPORT const UFTableRecord* UFGetFunctionTemplates() { return &kTemplateRecord; }
UF_EXPORT const UFTableRecord* UFGetFunctionExamples() { return &kExampleRecord; }

UF_EXPORT const char* UFErrorRecovery(UFParameterBlock* block, void*) {
    if (block == nullptr) return nullptr;
    const std::uint16_t index = block->result.error_index;
    return index < sizeof kUserErrors / sizeof kUserErrors[0] ? kUserErrors[index] : nullptr;
}

UF_EXPORT void UFStartJob(std::uint32_t job) { reportfn::Jobs().Start(job); }
UF_EXPORT void UFEndJob(std::uint32_t job) { reportfn::Jobs().End(job); }

UF_EXPORT int VtlTimeString(UFParameterBlock* block) { return reportfn::TimeString(block); }
UF_EXPORT int VtlTimeStringRetSize(UFParameterBlock*) { return reportfn::kTimeStringSize; }

}  // extern "C"
