// tools/make-advendor-ini on a small OUI list written as the IEEE's file is laid out: each
// assignment's "(hex)" line gives a key and a maker; every other line is left out.

#include <gtest/gtest.h>

#include <string>

#include "platform/process/captured_run.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AdvendorScriptTest, the_oui_list_becomes_the_card_maker_section_byte_for_byte) {
    const test_support::TempDir dir("vtl-advendor");
    const std::string list = dir.WriteFile("oui.txt",
        "OUI/MA-L                                                    Organization                                 \r\n"
        "company_id                                                  Organization                                 \r\n"
        "\r\n"
        "F4-BD-9E   (hex)\t\tCisco Systems, Inc\r\n"
        "F4BD9E     (base 16)\t\tCisco Systems, Inc\r\n"
        "\t\t\t\t80 West Tasman Drive\r\n"
        "\r\n"
        "00-26-bd   (hex)\t\tJTEC Card &amp; Communication Co., Ltd\r\n"
        "08-00-30   (hex)\t\tNETWORK RESEARCH CORPORATION\r\n"
        "08-00-30   (hex)\t\tCERN\r\n"
        "48-BC-A6   (hex)\t\t\xE2\x80\x8B" "ASUNG TECHNO  CO.,Ltd \r\n"
        "58-B5-68   (hex)\t\tSECURITAS DIRECT ESPA\xC3\x91" "A, SAU\r\n"
        "00-11-22   (hex)\t\t\r\n"
        "00-11-2    (hex)\t\tToo Short\r\n");
    const std::string output = dir.Join("advendor.ini");
    std::string printed;
    ASSERT_EQ(platform::process::RunCaptured(VANTREL_SOURCE_DIR "/tools/make-advendor-ini", {list, output}, &printed), 0);
    EXPECT_EQ(test_support::ReadFile(output),
              "; Network card makers by the first three bytes of a MAC address, from the IEEE's MA-L\n"
              "; list. Written by tools/make-advendor-ini: run it again rather than editing this file.\n"
              "[List: MAC Vendor]\n"
              "0026BD=JTEC Card & Communication Co., Ltd\n"
              "080030=NETWORK RESEARCH CORPORATION\n"
              "48BCA6=ASUNG TECHNO CO.,Ltd\n"
              "58B568=SECURITAS DIRECT ESPA\xC3\x91" "A, SAU\n"
              "F4BD9E=Cisco Systems, Inc\n");

    EXPECT_NE(platform::process::RunCaptured(VANTREL_SOURCE_DIR "/tools/make-advendor-ini",
                                             {dir.Join("missing.txt"), dir.Join("none.ini")}, &printed), 0);
    EXPECT_EQ(test_support::ReadFile(dir.Join("none.ini")), "") << "nothing written";
}

}  // namespace
