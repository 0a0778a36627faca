#include "platform/process/shared_library.h"

#include <gtest/gtest.h>

namespace {

using platform::process::SharedLibrary;

TEST(SharedLibrary, LoadedByNameGivesItsExports) {
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libprocess_test_library.so")) << library.error();
    auto answer = library.FindFunction<int (*)()>("VtlTestAnswer");
    ASSERT_NE(answer, nullptr) << library.error();
    EXPECT_EQ(answer(), 42);
}

TEST(SharedLibrary, MissingLibraryIsAClearError) {
    SharedLibrary library;
    EXPECT_FALSE(library.Open("libvtl_no_such_library.so"));
    EXPECT_FALSE(library.is_open());
    EXPECT_NE(library.error().find("libvtl_no_such_library.so"), std::string::npos)
        << library.error();
    EXPECT_EQ(library.Find("VtlTestAnswer"), nullptr);
}

TEST(SharedLibrary, MissingExportIsAClearError) {
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libprocess_test_library.so")) << library.error();
    EXPECT_EQ(library.Find("VtlNoSuchExport"), nullptr);
    EXPECT_NE(library.error().find("VtlNoSuchExport"), std::string::npos) << library.error();
}

}  // namespace
