// What the build makes, read back as a program or an installer would: the version note of every
// program and shared library, the port and card maker lists beside the programs, and the
// installation's copy of them and of the programs' images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/machine_root.h"
#include "platform/process/captured_run.h"
#include "platform/process/version_stamp.h"
#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;
using platform::process::ReadVersionStamp;
using platform::process::VersionStamp;

constexpr VersionStamp kBuildVersion{VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_BUILD};

// The programs and shared libraries the system delivers; those made without vtl_program or
// vtl_library among them.
const char* const kDeliverables[] = {
    "vtlsvc", "vtlsrv", "vtldbutl", "vrrestrt", "tagwell", "vtlweb",
    "libVtlData.so", "libVtlHttp.so", "libVtlTrnsp.so", "libU2LVTL.so", "libvtlsetup.so",
    "libQJPG32.so", "libociw32.so",
};

const char* const kDataFiles[] = {"ipport.ini", "ipxport.ini", "advendor.ini"};
const char* const kPrograms[] = {"vtl", "vradmin", "vrdiag"};

stdfs::path BinDir() { return stdfs::weakly_canonical(platform::fs::ExecutableDir()); }

std::string ReadBytes(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of a folder by name, with their bytes; empty when it is missing.
std::map<std::string, std::string> FilesOf(const stdfs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : stdfs::directory_iterator(folder, ec)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

TEST(VersionStampTest, every_program_and_shared_library_of_the_build_carries_its_version) {
    std::map<stdfs::path, std::optional<VersionStamp>> found;
    for (const auto& entry : stdfs::recursive_directory_iterator(BinDir())) {
        if (entry.is_regular_file()) found[stdfs::weakly_canonical(entry.path())] = ReadVersionStamp(entry.path());
    }

    std::ifstream list(VANTREL_STAMPED_LIST);
    std::vector<stdfs::path> stamped;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) stamped.push_back(stdfs::weakly_canonical(line));
    }
    ASSERT_FALSE(stamped.empty()) << VANTREL_STAMPED_LIST;
    for (const stdfs::path& path : stamped) {
        ASSERT_TRUE(found.contains(path)) << path << " is not in bin/: build every target first";
        EXPECT_EQ(found[path], kBuildVersion) << path;
    }
    for (const char* name : kDeliverables) {
        const stdfs::path path = BinDir() / name;
        EXPECT_EQ(found[path], kBuildVersion) << path;
        EXPECT_NE(std::find(stamped.begin(), stamped.end(), path), stamped.end()) << path;
    }
    // Nothing in bin/ carries another version.
    for (const auto& [path, stamp] : found) {
        if (stamp) {
            EXPECT_EQ(*stamp, kBuildVersion) << path;
        }
    }
}

TEST(VersionStampTest, readelf_shows_the_note_with_the_version_words) {
    std::string bytes;
    for (uint32_t word : {kBuildVersion.major, kBuildVersion.minor, kBuildVersion.build}) {
        for (int i = 0; i < 4; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", (word >> (8 * i)) & 0xFFu);
            bytes += hex;
        }
    }
    bytes.pop_back();
    for (const char* name : {"vtlsvc", "libVtlData.so", "libvtlsetup.so"}) {
        std::string out;
        ASSERT_EQ(platform::process::RunCaptured("readelf", {"-n", "--wide", (BinDir() / name).string()}, &out), 0)
            << name;
        const std::size_t owner = out.find("Vantrel");
        ASSERT_NE(owner, std::string::npos) << name << ":\n" << out;
        EXPECT_NE(out.find("0x0000000c", owner), std::string::npos) << name << ":\n" << out;
        EXPECT_NE(out.find(bytes, owner), std::string::npos) << name << ": " << bytes << "\n" << out;
    }
}

TEST(DataFilesTest, the_card_maker_list_is_read_through_the_profile_layer) {
    const platform::profile::Profile list((BinDir() / "advendor.ini").string());
    const struct Case {
        const char* key;
        const char* maker;
    } cases[] = {
        {"00000C", "Cisco Systems, Inc"},
        {"00000c", "Cisco Systems, Inc"},  // keys are looked up without regard to case
        {"0026BD", "JTEC Card & Communication Co., Ltd"},  // the list's "&amp;" as the text it stands for
        {"001BB8", "BLUEWAY ELECTRONIC CO;LTD"},           // a semicolon inside a value is no comment
        {"48BCA6", "ASUNG TECHNO CO.,Ltd"},                // an invisible blank in the list dropped
        {"0001C8", "THOMAS CONRAD CORP."},                 // listed twice: the first name
        {"FFFFFF", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(list.GetString("List: MAC Vendor", c.key, ""), c.maker) << c.key;
}

TEST(InstallTest, the_installation_puts_the_lists_and_images_where_the_build_put_them) {
    const test_support::TempDir prefix("vtl-install");
    std::string out;
    ASSERT_EQ(platform::process::RunCaptured(VANTREL_CMAKE_COMMAND,
                                             {"--install", VANTREL_BINARY_DIR, "--prefix", prefix.Path()}, &out),
              0)
        << out;
    const stdfs::path installed = stdfs::path(prefix.Path()) / "bin";
    for (const char* name : kDataFiles) {
        const std::string built = ReadBytes(BinDir() / name);
        EXPECT_FALSE(built.empty()) << name;
        EXPECT_EQ(ReadBytes(installed / name), built) << name;
    }
    for (const char* program : kPrograms) {
        const stdfs::path folder = stdfs::path("resources") / program;
        EXPECT_EQ(FilesOf(installed / folder), FilesOf(BinDir() / folder)) << folder;
    }
    EXPECT_FALSE(stdfs::exists(installed / "resources" / "ui_resource_test")) << "a test's images stay out";
}

}  // namespace
