// The capture VxD stand-in driven through its control codes as the transport library drives it:
// the adapter open's statuses, the blocks of VXD_READ (whole frames in mode 2, the capture
// filter's choice otherwise, the lost-frames word), the event, the send ring's entries, and the
// offline adapter of the driver host's registry values.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "include/capture/block_builder.h"
#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"
#include "include/capture/transport_status.h"
#include "platform/capture/offline_settings.h"
#include "platform/net/interfaces.h"
#include "platform/vxd/vxd_device.h"
#include "platform/vxd/vxd_handles.h"
#include "platform/vxd/vxd_interface.h"
#include "platform/vxd/receive_store.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/platform/vxd/scripted_vxd_adapter.h"
#include "tests/support/machine_root.h"

namespace {

namespace vxd = platform::vxd;
using vxd_test::Bytes;
using vxd_test::EthernetFrame;
using vxd_test::ScriptedAdapters;

Bytes Words(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (std::uint32_t w : words) capture_test::PutLe32(out, w);
    return out;
}

// What the library holds for one session: the ring, the area, the event and one record.
class VxdTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        device_ = vxd::OpenVxd(vxd::kVxdDeviceName);
        ASSERT_NE(device_, nullptr);
        capture::StoreLe32(ring_.data(), vxd::kRingCapacity);
        ring_handle_ = vxd::RegisterArea(ring_);
        area_handle_ = vxd::RegisterArea(area_);
        record_handle_ = vxd::RegisterArea(record_);
        event_handle_ = vxd::RegisterEvent(event_);
        EXPECT_EQ(Accepted(vxd::VXD_SET_SEND_RING, {1, ring_handle_, 4096}), 1u);
        EXPECT_EQ(Accepted(vxd::VXD_SET_RECEIVE_AREA, {1, area_handle_, 131072}), 1u);
        EXPECT_TRUE(Call(vxd::VXD_SET_EVENT, {event_handle_}));
    }
    void TearDown() override {
        device_.reset();
        vxd::ReleaseArea(ring_handle_);
        vxd::ReleaseArea(area_handle_);
        vxd::ReleaseArea(record_handle_);
        vxd::ReleaseEvent(event_handle_);
    }

    bool Call(std::uint32_t code, std::initializer_list<std::uint32_t> words) {
        const Bytes input = Words(words);
        return device_->Control(code, input, {});
    }
    std::uint32_t Accepted(std::uint32_t code, std::initializer_list<std::uint32_t> words) {
        const Bytes input = Words(words);
        std::array<std::uint8_t, 4> out{};
        if (!device_->Control(code, input, out)) return 0xFFFFFFFF;
        return capture::LoadLe32(out.data());
    }

    std::uint32_t RecordWord(std::size_t offset) const { return capture::LoadLe32(record_.data() + offset); }

    // VXD_OPEN_ADAPTER for instance `name` in `mode`; the record's status.
    std::uint32_t OpenAdapter(const std::string& name, std::uint32_t mode = 0) {
        record_.fill(0);
        std::memcpy(record_.data() + vxd::kRecordNameOffset, name.data(), name.size());
        capture::StoreLe32(record_.data() + vxd::kRecordModeOffset, mode);
        capture::StoreLe32(record_.data() + vxd::kRecordSelfOffset, record_handle_);
        EXPECT_TRUE(Call(vxd::VXD_OPEN_ADAPTER, {record_handle_}));
        return RecordWord(vxd::kRecordStatusOffset);
    }

    Bytes Read(std::uint32_t size = 8192) {
        Bytes buffer(size);
        capture::StoreLe32(buffer.data(), RecordWord(vxd::kRecordContextOffset));
        capture::StoreLe32(buffer.data() + 4, size);
        std::uint32_t returned = 0;
        EXPECT_TRUE(device_->Control(vxd::VXD_READ, buffer, buffer, &returned));
        buffer.resize(returned);
        return buffer;
    }

    // Writes one ready send entry at `offset` and moves the head past it.
    std::uint32_t PutEntry(std::uint32_t offset, const Bytes& frame) {
        const std::uint32_t length = vxd::RoundUp4(static_cast<std::uint32_t>(frame.size() + 8));
        std::uint8_t* entry = ring_.data() + 16 + offset;
        capture::StoreLe32(entry + 4, static_cast<std::uint32_t>(frame.size()));
        capture::StoreLe32(entry + 8, RecordWord(vxd::kRecordContextOffset));
        std::memcpy(entry + 12, frame.data(), frame.size());
        capture::StoreLe32(entry, 0x80000000u | length);
        capture::StoreLe32(ring_.data() + 4, offset + 4 + length);
        return offset + 4 + length;
    }
    std::uint32_t RingWord(std::size_t offset) const { return capture::LoadLe32(ring_.data() + offset); }

    std::unique_ptr<vxd::VxdDevice> device_;
    alignas(4) std::array<std::uint8_t, 4096> ring_{};
    std::vector<std::uint8_t> area_ = std::vector<std::uint8_t>(131072);
    std::array<std::uint8_t, 110> record_{};
    platform::runtime::Event event_{platform::runtime::ResetMode::kAuto};
    std::uint32_t ring_handle_ = 0, area_handle_ = 0, record_handle_ = 0, event_handle_ = 0;
};

platform::net::Interface Iface(unsigned index, const char* name) {
    platform::net::Interface i;
    i.name = name;
    i.index = index;
    i.up = true;
    std::uint32_t address = 0, mask = 0;
    platform::net::ParseIpv4("10.20.30.40", &address);
    platform::net::ParseIpv4("255.255.255.0", &mask);
    i.addresses = {{address, mask}};
    return i;
}

TEST(VxdOpen, OnlyTheVtlsrvDeviceIsThere) {
    EXPECT_NE(vxd::OpenVxd("\\\\.\\vtlsrv"), nullptr);
    EXPECT_EQ(vxd::OpenVxd("\\\\.\\OrbisalVR01"), nullptr);
}

TEST_F(VxdTest, TheRecordsInstanceNamesTheInterfaceByIndex) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0"), Iface(7, "eth1")});
    ScriptedAdapters adapters;
    EXPECT_EQ(OpenAdapter("0007"), 0u);
    EXPECT_NE(RecordWord(vxd::kRecordHandleOffset), 0u);
    EXPECT_NE(RecordWord(vxd::kRecordContextOffset), 0u);
    ASSERT_EQ(adapters.Choices().size(), 1u);
    ASSERT_TRUE(adapters.Choices()[0].iface.has_value());
    EXPECT_EQ(adapters.Choices()[0].iface->name, "eth1");
    EXPECT_EQ(adapters.Choices()[0].instance, "0007");
}

TEST_F(VxdTest, AnInstanceWithoutItsInterfaceIsStatus5) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    ScriptedAdapters adapters;
    EXPECT_EQ(OpenAdapter("0004"), capture::TRANSPORT_NO_SUCH_ADAPTER);
    EXPECT_NE(RecordWord(vxd::kRecordHandleOffset), 0u) << "the open is answered";
    EXPECT_TRUE(adapters.Choices().empty());
}

TEST_F(VxdTest, FailingStepsGiveTheirStatus) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    using F = platform::capture::AdapterFailure;
    struct Case {
        F create, open;
        std::uint32_t status;
    };
    for (const Case& c : {Case{F::kCreate, F::kNone, capture::TRANSPORT_ADAPTER_ERROR},
                          Case{F::kNone, F::kPromiscuous, capture::TRANSPORT_PROMISCUOUS_FAILED},
                          Case{F::kNone, F::kFrameSize, capture::TRANSPORT_ADAPTER_ERROR},
                          Case{F::kNone, F::kOpen, capture::TRANSPORT_ADAPTER_ERROR}}) {
        ScriptedAdapters adapters;
        adapters.state().create = c.create;
        adapters.state().open = c.open;
        EXPECT_EQ(OpenAdapter("0003"), c.status);
        EXPECT_FALSE(adapters.Deliver(EthernetFrame(0x0800, 1))) << "a failed adapter never starts";
    }
}

TEST_F(VxdTest, AFileOfAnotherMediumIsStatus3) {
    const std::string file = machine_root_.Root() + "/token.pcap";
    capture_test::WriteBytes(file, capture_test::PcapFile(6, {{0, 0, Bytes(40, 0x40), 0}}));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);
    EXPECT_EQ(OpenAdapter("0001"), capture::TRANSPORT_WRONG_MEDIA);
}

TEST_F(VxdTest, AReadWithNothingWaitingIsAnEmptyBlock) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    ScriptedAdapters adapters;
    ASSERT_EQ(OpenAdapter("0003"), 0u);
    EXPECT_EQ(Read(), Words({0, 0}));
}

// Mode 2 keeps whole frames; any other mode what the capture filter keeps: an IP frame whole, a
// frame of an unknown type its header and 4 bytes.
TEST_F(VxdTest, BlocksHoldWholeFramesInMode2AndTheFiltersChoiceOtherwise) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    const Bytes ip = EthernetFrame(0x0800, 0x45, 60);
    const Bytes other = EthernetFrame(0x1234, 0x77, 50);
    for (std::uint32_t mode : {0u, 2u}) {
        ScriptedAdapters adapters;
        ASSERT_EQ(OpenAdapter("0003", mode), 0u);
        ASSERT_TRUE(adapters.Deliver(ip));
        ASSERT_TRUE(adapters.Deliver(other));
        const Bytes block = Read();
        const std::size_t kept = mode == 2 ? other.size() : 14 + 4;
        ASSERT_EQ(block.size(), 4 + (13 + ip.size()) + (13 + kept) + 4) << "mode " << mode;
        EXPECT_EQ(capture::LoadLe32(block.data()), 0u) << "nothing lost";
        const std::uint8_t* first = block.data() + 4;
        EXPECT_NE(capture::LoadLe32(first), 0u) << "a record never begins with a 0 word";
        EXPECT_EQ(capture::LoadLe16(first + 8), 13 + ip.size());
        EXPECT_EQ(capture::LoadLe16(first + 10), ip.size());
        EXPECT_EQ(Bytes(first + 12, first + 12 + ip.size()), ip);
        EXPECT_EQ(first[12 + ip.size()], 0);
        const std::uint8_t* second = first + 13 + ip.size();
        EXPECT_EQ(capture::LoadLe16(second + 8), 13 + kept);
        EXPECT_EQ(capture::LoadLe16(second + 10), other.size()) << "the frame's whole length";
        EXPECT_EQ(Bytes(second + 12, second + 12 + kept), Bytes(other.begin(), other.begin() + kept));
        EXPECT_EQ(capture::LoadLe32(block.data() + block.size() - 4), 0u);
        EXPECT_EQ(Read(), Words({0, 0})) << "each frame is read once";
        device_->Control(vxd::VXD_CLOSE_ADAPTER, Words({RecordWord(vxd::kRecordHandleOffset)}), {});
    }
}

TEST_F(VxdTest, ABlockTakesWholeRecordsUpToTheReadSize) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    ScriptedAdapters adapters;
    ASSERT_EQ(OpenAdapter("0003", 2), 0u);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(adapters.Deliver(EthernetFrame(0x0800, std::uint8_t(i), 100)));
    EXPECT_EQ(Read(4 + 2 * 113 + 4 + 50).size(), 4 + 2 * 113 + 4u);
    EXPECT_EQ(Read().size(), 4 + 113 + 4u);
}

TEST_F(VxdTest, FramesThatFindTheAreaFullAreLostAndTheNextBlockSaysSo) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    ScriptedAdapters adapters;
    ASSERT_EQ(OpenAdapter("0003", 2), 0u);
    const Bytes frame = EthernetFrame(0x0800, 0x11, 1514);
    for (int i = 0; i < 131072 / (1514 + 13) + 5; ++i) ASSERT_TRUE(adapters.Deliver(frame));
    const Bytes first = Read();
    EXPECT_EQ(capture::LoadLe32(first.data()), 1u);
    EXPECT_GT(first.size(), 8u);
    const Bytes second = Read();
    EXPECT_EQ(capture::LoadLe32(second.data()), 0u) << "the loss is reported once";
}

TEST_F(VxdTest, TheEventIsSignalledWhenFramesArrive) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    ScriptedAdapters adapters;
    ASSERT_EQ(OpenAdapter("0003"), 0u);
    EXPECT_FALSE(event_.Wait(0));
    ASSERT_TRUE(adapters.Deliver(EthernetFrame(0x0800, 1)));
    EXPECT_TRUE(event_.Wait(0));
    EXPECT_TRUE(Call(vxd::VXD_RELEASE_EVENT, {}));
    ASSERT_TRUE(adapters.Deliver(EthernetFrame(0x0800, 2)));
    EXPECT_FALSE(event_.Wait(0)) << "a released event is no longer signalled";
}

// Entries written byte by byte as the ring's layout has them, one behind a wrap mark: each is
// sent once, in order, marked done, and the tail follows the head.
TEST_F(VxdTest, ReadySendEntriesAreSentAndMarkedDone) {
    platform::net::ScopedInterfaceList interfaces({Iface(3, "eth0")});
    ScriptedAdapters adapters;
    ASSERT_EQ(OpenAdapter("0003"), 0u);
    const Bytes a = EthernetFrame(0x0800, 0xA1, 61);
    const Bytes b = EthernetFrame(0x0800, 0xB2, 60);

    // The ring as a library leaves it after earlier entries up to offset 4000.
    capture::StoreLe32(ring_.data() + 8, 4000);
    capture::StoreLe32(ring_.data() + 12, 4000);
    const std::uint32_t after_a = PutEntry(4000, a);
    ASSERT_EQ(after_a, 4000u + 4 + 72);
    capture::StoreLe32(ring_.data() + 16 + after_a, 0x20000000);  // wrap
    const std::uint32_t after_b = PutEntry(0, b);
    EXPECT_TRUE(Call(vxd::VXD_SEND, {}));
    adapters.WaitForSent(2);
    EXPECT_EQ(adapters.Sent(), (std::vector<Bytes>{a, b}));
    for (int i = 0; i < 1000 && RingWord(8) != after_b; ++i) platform::runtime::Sleep(1);
    EXPECT_EQ(RingWord(8), after_b);
    EXPECT_EQ(RingWord(16 + 4000), 0xC0000000u | 72);
    EXPECT_EQ(RingWord(16 + 0), 0xC0000000u | 68);
    EXPECT_EQ(RingWord(12), 4000u) << "the reclaim offset is the library's";
}

TEST_F(VxdTest, TheOfflineAdapterPlaysItsFileAndKeepsWhatIsSent) {
    const Bytes frame = EthernetFrame(0x0800, 0x5A, 80);
    const std::string file = machine_root_.Root() + "/play.pcap";
    capture_test::WriteBytes(file, capture_test::PcapFile(1, {{1, 0, frame, 0}, {1, 5, frame, 0}}));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);
    ASSERT_EQ(OpenAdapter("0042"), 0u) << "the file is the adapter, whatever the instance";

    std::size_t records = 0;
    for (int reads = 0; reads < 5000 && records < 2; ++reads) {
        const Bytes block = Read();
        records += (block.size() - 8) / (13 + frame.size());
        if (block.size() == 8) platform::runtime::Sleep(1);
    }
    EXPECT_EQ(records, 2u);

    const Bytes sent = EthernetFrame(0x0800, 0x99, 64);
    PutEntry(0, sent);
    EXPECT_TRUE(Call(vxd::VXD_SEND, {}));
    for (int i = 0; i < 5000 && (RingWord(16) & 0x40000000) == 0; ++i) platform::runtime::Sleep(1);
    const auto written = capture_test::ReadPcap(platform::capture::SentFramesPath());
    ASSERT_EQ(written.frames.size(), 1u);
    EXPECT_EQ(written.frames[0].bytes, sent);
}

}  // namespace

namespace {

// One record as the VxD's adapter stores it: the head, the captured bytes and the terminator.
std::vector<std::uint8_t> StoredRecord(std::uint16_t captured) {
    std::vector<std::uint8_t> block(capture::kMaxBlockSize);
    capture::BlockBuilder builder(block);
    builder.Append(7, captured, std::vector<std::uint8_t>(captured, 0x41));
    builder.Finish(1);
    const std::size_t length = capture::kRecordOverhead + captured;
    return std::vector<std::uint8_t>(block.begin() + capture::kSequenceSize,
                                     block.begin() + capture::kSequenceSize + static_cast<std::ptrdiff_t>(length));
}

// The receive area is memory the library shares: a stored record whose length was written over
// (to 0, which once made a read go round for ever) drops what is left as lost, and reads go on.
TEST(ReceiveStore, ARecordLengthWrittenOverIsLostNotWalkedForEver) {
    std::vector<std::uint8_t> area(4096);
    platform::vxd::ReceiveStore store;
    store.Attach(area);
    const std::vector<std::uint8_t> record = StoredRecord(60);
    ASSERT_TRUE(store.Put(record));
    ASSERT_TRUE(store.Put(record));
    capture::StoreLe16(area.data() + record.size() + capture::kRecordLengthOffset, 0);  // the second

    std::vector<std::uint8_t> block(capture::kMaxBlockSize);
    const std::size_t first = store.TakeBlock(block);
    EXPECT_EQ(first, capture::kSequenceSize + record.size() + capture::kEndMarkSize) << "the first record only";
    EXPECT_EQ(capture::LoadLe32(block.data()), 0u);
    EXPECT_TRUE(store.Empty());
    const std::size_t next = store.TakeBlock(block);
    EXPECT_EQ(next, capture::kEmptyBlockSize);
    EXPECT_EQ(capture::LoadLe32(block.data()), 1u) << "the next block says records were lost";
    ASSERT_TRUE(store.Put(record));
    EXPECT_EQ(store.TakeBlock(block), capture::kSequenceSize + record.size() + capture::kEndMarkSize);
}

}  // namespace
