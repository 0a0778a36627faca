// The texts of request results: every number the console and the server use, the socket errors
// and the numbers nobody gave a text.

#include "console/server_errors.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    int code;
    const char* text;
};

constexpr ErrorCase kErrorCases[] = {
    {0, "No Error"},
    {1, "Request incorrectly formatted"},
    {2, "Server out of memory"},
    {3, "Function not supported"},
    {4, "Unknown error in server"},
    {5, "Function not implemented"},
    {6, "Vantrel Monitor is busy. Please try again later."},
    {11, "Lost connection to server"},
    {12, "Response incorrectly formatted"},
    {13, "Out of memory"},
    {14, "Response incorrectly formatted (contains extra data)"},
    {15, "Response incomplete"},
    {16, "Unable to connect to server"},
    {17, "Password is invalid"},
    {18, "Operation cancelled by user"},
    {19, "Permission to change Vantrel settings denied."},
    {20, "Another user is modifying Vantrel settings. Please try again later."},
    {21, "Internal Error - Client does not have write lock."},
    // Numbers below 10000 without a text of their own.
    {7, "Unknown error"},
    {10, "Unknown error"},
    {22, "Unknown error"},
    {9999, "Unknown error"},
    {-1, "Unknown error"},
    // Windows Sockets numbers.
    {10061, "Monitor service is not ready. Check to see if the monitor service is running."},
    {11001, "Unknown machine name."},
    {10000, "Socket error 10000."},
    {10060, "Socket error 10060."},
    {11002, "Socket error 11002."},
};

TEST(ServerErrorText, every_result_has_its_text) {
    for (const ErrorCase& c : kErrorCases) {
        EXPECT_EQ(console::GetServerErrorText(c.code), c.text) << c.code;
    }
}

}  // namespace
