// libU2LVTL.so loaded by name from beside the test, as a report writer loads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/shared_library.h"
#include "reportfn/job_list.h"
#include "reportfn/time_functions.h"
#include "reportfn/user_functions.h"
#include "tests/support/time_zone.h"

namespace reportfn {
namespace {

class ReportFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.Open("libU2LVTL.so")) << library_.error();
        definitions_ = static_cast<const UFFunctionDefinition*>(
            library_.FindFunction<decltype(&UFGetFunctionDefStrings)>("UFGetFunctionDefStrings")()->table);
        error_recovery_ = library_.FindFunction<decltype(&UFErrorRecovery)>("UFErrorRecovery");
        ASSERT_NE(error_recovery_, nullptr);
    }

    struct Call {
        int code;
        std::string text;
        double number;
        std::uint16_t error;
    };

    Call Run(UFFunction function, const UFParameter& parameter) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        UFParameterBlock block{&parameter, {buffer, sizeof buffer, 0.0, 0xFFFF}};
        const int code = function(&block);
        const bool wrote = buffer[0] != 'x';
        return {code, wrote ? std::string(buffer) : std::string(), block.result.number, block.result.error_index};
    }
    Call Number(UFFunction function, double value) { return Run(function, UFParameter{kUFNumber, value, nullptr}); }
    Call Text(UFFunction function, const char* value) { return Run(function, UFParameter{kUFString, 0.0, value}); }

    std::string ErrorText(std::uint16_t index) {
        UFParameterBlock block{nullptr, {nullptr, 0, 0.0, index}};
        const char* text = error_recovery_(&block, nullptr);
        return text != nullptr ? text : "(none)";
    }

    platform::process::SharedLibrary library_;
    const UFFunctionDefinition* definitions_ = nullptr;
    decltype(&UFErrorRecovery) error_recovery_ = nullptr;
};

TEST_F(ReportFunctionsTest, every_entry_point_is_exported) {
    for (const char* name : {"UFInitialize", "UFTerminate", "UFGetVersion", "UFGetFunctionDefStrings",
                             "UFGetFunctionTemplates", "UFGetFunctionExamples", "UFErrorRecovery", "UFStartJob",
                             "UFEndJob", "VtlTimeString", "VtlTimeStringRetSize"}) {
        EXPECT_NE(library_.Find(name), nullptr) << name;
    }
    EXPECT_EQ(library_.Find("VtlTimeNumber"), nullptr);
    EXPECT_EQ(library_.FindFunction<decltype(&UFInitialize)>("UFInitialize")(), 0);
    EXPECT_EQ(library_.FindFunction<decltype(&UFTerminate)>("UFTerminate")(), 0);
    EXPECT_EQ(library_.FindFunction<decltype(&UFGetVersion)>("UFGetVersion")(), 256);
    // Jobs through the entry points (the list itself is looked at below).
    auto start = library_.FindFunction<decltype(&UFStartJob)>("UFStartJob");
    auto end = library_.FindFunction<decltype(&UFEndJob)>("UFEndJob");
    start(7);
    start(7);
    end(7);
    end(8);
}

TEST_F(ReportFunctionsTest, tables_in_order_with_their_end_entries) {
    auto get = [&](const char* name) { return library_.FindFunction<decltype(&UFGetFunctionTemplates)>(name)(); };
    const UFTableRecord* definitions = get("UFGetFunctionDefStrings");
    EXPECT_EQ(definitions->tag, 6);
    const auto* entries = static_cast<const UFFunctionDefinition*>(definitions->table);
    EXPECT_STREQ(entries[0].definition, "String VtlTimeString (Number)");
    EXPECT_EQ(reinterpret_cast<void*>(entries[0].function), library_.Find("VtlTimeString"));
    EXPECT_STREQ(entries[1].definition, "Number VtlTimeNumber (String)");
    EXPECT_EQ(entries[1].return_size, nullptr);
    EXPECT_STREQ(entries[2].definition, "String VtlDurationString (Number)");
    EXPECT_EQ(entries[0].return_size(nullptr), 25);
    EXPECT_EQ(entries[2].return_size(nullptr), 10);
    EXPECT_EQ(entries[3].definition, nullptr);
    EXPECT_EQ(entries[3].function, nullptr);

    const auto texts = [](const UFTableRecord* record) {
        std::vector<std::string> out;
        const auto* list = static_cast<const char* const*>(record->table);
        for (; *list != nullptr; ++list) out.push_back(*list);
        return out;
    };
    EXPECT_EQ(get("UFGetFunctionTemplates")->tag, 6);
    EXPECT_EQ(texts(get("UFGetFunctionTemplates")),
              (std::vector<std::string>{"VtlTimeString(!)", "VtlTimeNumber(!)", "VtlDurationString(!)"}));
    EXPECT_EQ(get("UFGetFunctionExamples")->tag, 6);
    EXPECT_EQ(texts(get("UFGetFunctionExamples")),
              (std::vector<std::string>{"\tVtlTimeString (number)", "\tVtlTimeNumber (string)",
                                        "\tVtlDurationString (number)"}));
    EXPECT_EQ(ErrorText(0), "number can't be zero");
    EXPECT_EQ(ErrorText(1), "empty string or too long");
    EXPECT_EQ(ErrorText(2), "invalid string");
    EXPECT_EQ(ErrorText(3), "(none)");
}

TEST_F(ReportFunctionsTest, time_string) {
    const UFFunction time_string = definitions_[0].function;
    for (double zero_or_less : {0.0, -100.0, 99.0}) {
        const Call call = Number(time_string, zero_or_less);
        EXPECT_EQ(call.code, -1) << zero_or_less;
        EXPECT_EQ(call.error, 0);
        EXPECT_EQ(ErrorText(call.error), "number can't be zero");
        EXPECT_EQ(call.text, "");
    }
    {
        test_support::ScopedTimeZone zone("UTC0");
        EXPECT_EQ(Number(time_string, 94668479900.0).text, "12/31/1999 23:59:59");
        EXPECT_EQ(Number(time_string, 94668479999.0).text, "12/31/1999 23:59:59");
        EXPECT_EQ(Number(time_string, 94668479900.0).code, 0);
    }
    {
        test_support::ScopedTimeZone zone(test_support::kCentralEuropeanTime);
        EXPECT_EQ(Number(time_string, 94668479900.0).text, "01/01/2000 00:59:59");
        EXPECT_EQ(Number(time_string, 99400000000.0).text, "07/01/2001 17:06:40");
    }
    UFParameterBlock empty{nullptr, {nullptr, 0, 0.0, 0}};
    EXPECT_EQ(time_string(&empty), 6);
}

TEST_F(ReportFunctionsTest, time_number) {
    const UFFunction time_number = definitions_[1].function;
    {
        test_support::ScopedTimeZone zone("UTC0");
        EXPECT_EQ(Text(time_number, "12/31/1999 23:59:59").number, 94668479900.0);
        EXPECT_EQ(Text(time_number, "1/2/99").number, 91523520000.0);
        EXPECT_EQ(Text(time_number, "1/2/1999 1:2").number, 91523892000.0);
    }
    {
        test_support::ScopedTimeZone zone(test_support::kCentralEuropeanTime);
        EXPECT_EQ(Text(time_number, "12/31/1999 23:59:59").number, 94668119900.0);
        // Summer time.
        EXPECT_EQ(Text(time_number, "7/1/2001 17:06:40").number, 99400000000.0);
    }
    struct Case {
        const char* text;
        std::uint16_t error;
    };
    const std::string long_text(64, '1');
    const std::vector<Case> errors = {{"1/2", 2}, {"12", 2}, {"", 1}, {long_text.c_str(), 1}, {"1/2/1960", 2},
                                      {"1/2/05", 2}, {"date", 2}, {nullptr, 1}};
    for (const Case& c : errors) {
        const Call call = Text(time_number, c.text);
        EXPECT_EQ(call.code, -1) << (c.text ? c.text : "null");
        EXPECT_EQ(call.error, c.error) << (c.text ? c.text : "null");
    }
    const std::string longest(63, ' ');
    EXPECT_EQ(Text(time_number, (std::string("1/2/1999") + longest.substr(8)).c_str()).code, 0);
    UFParameterBlock empty{nullptr, {nullptr, 0, 0.0, 0}};
    EXPECT_EQ(time_number(&empty), 6);
}

TEST_F(ReportFunctionsTest, duration_string) {
    const UFFunction duration = definitions_[2].function;
    const std::vector<std::pair<double, std::string>> cases = {
        {359900.0, "59:59"},  {6000.0, " 1:00"},   {360000.0, " 1:00:00"}, {0.0, " 0:00"},
        {-5000.0, " 0:00"},   {99.0, " 0:00"},     {359999999.0, "999:59:59"}, {360000000.0, "1000h"},
        {123456789012.0, "342935h"}, {1e300, " 0:00"}};
    for (const auto& [number, text] : cases) {
        const Call call = Number(duration, number);
        EXPECT_EQ(call.code, 0) << number;
        EXPECT_EQ(call.text, text) << number;
        EXPECT_LT(call.text.size(), 10u);
    }
    UFParameterBlock empty{nullptr, {nullptr, 0, 0.0, 0}};
    EXPECT_EQ(duration(&empty), 6);
}

TEST(ReportJobList, one_node_per_job) {
    JobList jobs;
    jobs.Start(1);
    jobs.Start(2);
    jobs.Start(1);
    EXPECT_EQ(jobs.Jobs(), (std::vector<std::uint32_t>{2, 1}));
    jobs.End(3);
    EXPECT_EQ(jobs.Jobs(), (std::vector<std::uint32_t>{2, 1}));
    jobs.Start(3);
    jobs.End(2);
    EXPECT_EQ(jobs.Jobs(), (std::vector<std::uint32_t>{3, 1}));
    EXPECT_TRUE(jobs.Consistent());
    jobs.End(3);
    jobs.End(1);
    EXPECT_TRUE(jobs.Jobs().empty());
}

}  // namespace
}  // namespace reportfn
