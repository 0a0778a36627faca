// The form fields of a request: the decoder, the separators, malformed lists, the control
// character flag and instance numbers; POST bodies read from the preloaded bytes and ReadClient.

#include "webext/form_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace webext_test {
namespace {

using webext::FormField;
using webext::ParseFormFields;

struct Expected {
    std::string name;
    std::string value;
    bool has_control = false;
    int instance = 0;
};

TEST(FormFields, the_decoder_and_separators_give_these_fields) {
    struct Case {
        const char* input;
        std::vector<Expected> fields;
    };
    const Case cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"Site=AT%26T&x=y", {{"Site", "AT&T"}, {"x", "y"}}},
        {"q=one+two%20three", {{"q", "one two three"}}},
        {"a=b%3Dc", {{"a", "b=c"}}},
        {"a=%41%6a", {{"a", "Aj"}}},
        {"v=ab%zz&w=1", {{"v", "ab"}}},  // "%" without two hex digits ends the input
        {"v=ab%4", {{"v", "ab"}}},
        {"a=1\r\n\r\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        {"a=x%0Ay", {{"a", "x\ny", true}}},
        {"a=tab%09", {{"a", "tab\t", true}}},
        {"Type=1&type=2&TYPE=3&other=4",
         {{"Type", "1", false, 0}, {"type", "2", false, 1}, {"TYPE", "3", false, 2}, {"other", "4"}}},
        {"a%3D1", {{"a", "1"}}},  // an escaped "=" ends the name as well
        {"a=&b=", {{"a", ""}, {"b", ""}}},
        {"", {}},
        {"\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto fields = ParseFormFields(c.input);
        ASSERT_TRUE(fields.has_value());
        ASSERT_EQ(fields->size(), c.fields.size());
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ((*fields)[i].name, c.fields[i].name);
            EXPECT_EQ((*fields)[i].value, c.fields[i].value);
            EXPECT_EQ((*fields)[i].has_control, c.fields[i].has_control);
            EXPECT_EQ((*fields)[i].instance, c.fields[i].instance);
        }
    }
}

TEST(FormFields, a_malformed_list_gives_no_fields_at_all) {
    const std::string long_name(256, 'n');
    const std::string inputs[] = {
        "a=1&" + long_name + "=2",  // a name of 256 characters
        "a=1&b&c=2",                // a name ended by "&"
        "a=1&b",                    // a name ended by the end of the input
        "a=1&b\r\n=2",              // a name ended by a line end
        "a=1=2",                    // a plain "=" ends the value, "2" then lacks its "="
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 40));
        EXPECT_FALSE(ParseFormFields(input).has_value());
    }
    const std::string longest(255, 'n');
    ASSERT_TRUE(ParseFormFields(longest + "=v").has_value());
}

TEST(FormFields, FindFormField_finds_the_first_of_a_name_without_case) {
    const auto fields = ParseFormFields("Submit=Login&PASSWORD=a&password=b");
    const FormField* found = webext::FindFormField(fields, "Password");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->value, "a");
    EXPECT_EQ(webext::FindFormField(fields, "CmdID"), nullptr);
    EXPECT_EQ(webext::FindFormField(std::nullopt, "Submit"), nullptr);
}

// A control block with a body: `preloaded` bytes in the block, the rest through ReadClient.
struct BodyBlock {
    static inline std::string body;
    static inline std::size_t offset = 0;
    static inline std::vector<std::uint32_t> asked;
    static inline bool fail = false;

    static bool Read(platform::isapi::ConnectionHandle, void* buffer, std::uint32_t* size) {
        asked.push_back(*size);
        if (fail) return false;
        const std::size_t n = std::min<std::size_t>(*size, body.size() - offset);
        std::memcpy(buffer, body.data() + offset, n);
        offset += n;
        *size = static_cast<std::uint32_t>(n);
        return true;
    }

    platform::isapi::EXTENSION_CONTROL_BLOCK block;
    BodyBlock(const std::string& text, std::size_t preloaded, const char* method = "POST",
              std::size_t announced = std::string::npos) {
        body = text;
        offset = preloaded;
        asked.clear();
        fail = false;
        block.method = method;
        block.total_bytes = static_cast<std::uint32_t>(announced == std::string::npos ? text.size() : announced);
        block.available_bytes = static_cast<std::uint32_t>(preloaded);
        block.available_data = reinterpret_cast<const std::uint8_t*>(body.data());
        block.ReadClient = &Read;
    }
};

TEST(FormFields, a_post_body_comes_from_the_preloaded_bytes_then_from_client_reads) {
    std::string text = "Submit=Login&Password=";
    text += std::string(40000, 'p');
    text += "&CmdID=7";
    BodyBlock b(text, 1000, "post");
    const auto fields = webext::ReadFormFields(&b.block);
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 3u);
    EXPECT_EQ((*fields)[1].value.size(), 40000u);
    EXPECT_EQ((*fields)[2].value, "7");
    // Each read asks for no more than the rest of the announced body.
    ASSERT_FALSE(BodyBlock::asked.empty());
    EXPECT_EQ(BodyBlock::asked.front(), text.size() - 1000);
}

TEST(FormFields, a_failed_read_ends_the_body_and_an_oversized_one_is_not_read) {
    BodyBlock failing("a=1&b=2", 3);
    BodyBlock::fail = true;
    auto fields = webext::ReadFormFields(&failing.block);
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 1u);
    EXPECT_EQ((*fields)[0].value, "1");

    BodyBlock big("a=1", 3, "POST", 64 * 1024 + 1);
    EXPECT_FALSE(webext::ReadFormFields(&big.block).has_value());
    EXPECT_TRUE(BodyBlock::asked.empty());

    BodyBlock get("ignored=1", 9, "GET");
    get.block.query_string = "Submit=Logout";
    fields = webext::ReadFormFields(&get.block);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ((*fields)[0].name, "Submit");

    BodyBlock put("a=1", 3, "PUT");
    EXPECT_FALSE(webext::ReadFormFields(&put.block).has_value());
}

}  // namespace
}  // namespace webext_test
