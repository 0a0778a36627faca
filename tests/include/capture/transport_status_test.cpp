#include "include/capture/transport_status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    std::uint32_t code;
    const char* engine;
    const char* diagnostics;
};

TEST(TransportStatus, EveryCodeHasItsTwoTexts) {
    const TextCase cases[] = {
        {capture::TRANSPORT_OK, "No Error", "Driver OK"},
        {capture::TRANSPORT_WAITING, "Internal Error - Driver is in wait state", "Driver waiting"},
        {capture::TRANSPORT_NO_RESOURCES, "The driver failed to allocate sufficient system resources",
         "Driver resource error"},
        {capture::TRANSPORT_WRONG_MEDIA, "The media type of this adapter is not supported", "Driver wrong media"},
        {capture::TRANSPORT_PROMISCUOUS_FAILED, "The adapter could not be put into promiscuous mode",
         "Promiscuous mode failed"},
        {capture::TRANSPORT_NO_SUCH_ADAPTER, "The adapter was not found", "No such adapter"},
        {capture::TRANSPORT_VXD_LOAD_FAILED, "Unable to load VXD", "Failed to load VxD"},
        {capture::TRANSPORT_NO_MSTCP_ADAPTER, "Unable to find adapter with MSTCP stack", "No adapter with MSTCP"},
        {capture::TRANSPORT_ALREADY_ACTIVE,
         "The driver is in use by another application, or was not closed properly", "Driver already active"},
        {capture::TRANSPORT_ADAPTER_ERROR, "Unknown error when opening adapter", "Adapter unknown error"},
    };
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].code, i);
        ASSERT_NE(capture::TransportStatusEngineText(i), nullptr);
        ASSERT_NE(capture::TransportStatusDiagnosticsText(i), nullptr);
        EXPECT_EQ(std::string(capture::TransportStatusEngineText(i)), cases[i].engine);
        EXPECT_EQ(std::string(capture::TransportStatusDiagnosticsText(i)), cases[i].diagnostics);
    }
}

TEST(TransportStatus, CodesAboveNineHaveNoText) {
    for (std::uint32_t code : {10u, 11u, 0xFFFFFFFFu}) {
        EXPECT_EQ(capture::TransportStatusEngineText(code), nullptr);
        EXPECT_EQ(capture::TransportStatusDiagnosticsText(code), nullptr);
    }
}

}  // namespace
