// The notice to a blocked user and the block line: who gets it, by which route, its bytes on a
// loopback socket, the 639-byte limit, and the machine names it refuses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/actions/block_log.h"
#include "engine/actions/blocked_user_notice.h"
#include "engine/names/name_messages.h"
#include "platform/net/messenger_mailslot.h"
#include "tests/engine/actions/block_actions_fixture.h"

namespace test_actions {
namespace {

std::string Notice(std::string_view sender, std::string_view recipient, std::string_view text) {
    std::string s(sender);
    s.push_back('\0');
    s.append(recipient);
    s.push_back('\0');
    s.append(text);
    return s;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class BlockedUserNotice : public BlockActionsTest {};

TEST_F(BlockedUserNotice, TheUserAtTheLocalEndGetsTheTextFromTheComputerName) {
    // The site may be either end.
    ASSERT_EQ(engine::NotifyBlockedUser(kSiteId, kClientId, "Games are off limits"), 1);
    ASSERT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, std::nullopt), 1);
    ASSERT_EQ(mailslot_writes_.size(), 2u);
    for (const MailslotWrite& w : mailslot_writes_) {
        EXPECT_EQ(w.address, kClientIp);
        EXPECT_EQ(w.machine, "pc-17");
    }
    EXPECT_EQ(Text(mailslot_writes_[0].data), Notice("Vantrel on MONITOR", "jsmith", "Games are off limits"));
    EXPECT_EQ(Text(mailslot_writes_[1].data),
              Notice("Vantrel on MONITOR", "jsmith", "Connection to www.example.com is not permitted"));
    // The NetWare route was offered the notice first, in its own form.
    ASSERT_EQ(netware_notices_.size(), 2u);
    EXPECT_EQ(netware_notices_[0], "From Vantrel on MONITOR: Games are off limits");
}

TEST_F(BlockedUserNotice, NoticeDeliveredThroughNetWareIsNotSentAgain) {
    netware_delivers_ = true;
    EXPECT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, std::nullopt), 1);
    EXPECT_EQ(netware_notices_.size(), 1u);
    EXPECT_TRUE(mailslot_writes_.empty());
}

TEST_F(BlockedUserNotice, SendBlockMessage0SendsNothing) {
    engine::Settings().SendBlockMessage = 0;
    EXPECT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, "text"), 1);
    EXPECT_TRUE(netware_notices_.empty());
    EXPECT_TRUE(mailslot_writes_.empty());
}

TEST_F(BlockedUserNotice, TheTextIsCutSoThatTheWriteTakes639Bytes) {
    ASSERT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, std::string(1000, 't')), 1);
    ASSERT_EQ(mailslot_writes_.size(), 1u);
    const std::string header = Notice("Vantrel on MONITOR", "jsmith", "");
    EXPECT_EQ(Text(mailslot_writes_[0].data), header + std::string(639 - header.size(), 't'));
}

TEST_F(BlockedUserNotice, AMailslotThatCannotBeWrittenIsLoggedAndFails) {
    mailslot_error_ = EINVAL;
    EXPECT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, "x"), 0);
    EXPECT_NE(Log().find(":BLOCKING line "), std::string::npos) << Log();
    EXPECT_NE(Log().find(" error 22\n"), std::string::npos) << Log();
}

// The real mailslot write, with the datagram sent to a loopback port instead of port 138.
class BlockedUserNoticeOnLoopback : public BlockActionsTest {
protected:
    void SetUp() override {
        BlockActionsTest::SetUp();
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        socklen_t length = sizeof(address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        const std::uint16_t port = ntohs(address.sin_port);
        engine::BlockActionSeam().WriteMessengerMailslot = [port](std::uint32_t to, std::string_view machine,
                                                                  std::span<const std::uint8_t> data) {
            return platform::net::WriteMessengerMailslot(to, machine, data, port);
        };
        addresses_[kClientId] = htonl(INADDR_LOOPBACK);
    }
    void TearDown() override {
        ::close(fd_);
        BlockActionsTest::TearDown();
    }

    // The next datagram, or nothing when none is waiting after the sender returned (loopback
    // delivery is done by then; the bound only keeps a broken test from hanging).
    Bytes Receive(int timeout_ms = 5000) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) != 1) return {};
        Bytes buffer(2048);
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }

    int fd_ = -1;
};

TEST_F(BlockedUserNoticeOnLoopback, DatagramCarriesTheMailslotWriteToTheMessenger) {
    ASSERT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, "Games are off limits"), 1);
    const Bytes got = Receive();
    const std::string notice = Notice("Vantrel on MONITOR", "jsmith", "Games are off limits");
    ASSERT_EQ(got.size(), 14 + 68 + 87 + notice.size());
    EXPECT_EQ(got[0], 0x10);
    EXPECT_EQ(Bytes(got.begin() + 4, got.begin() + 8), (Bytes{127, 0, 0, 1}));
    EXPECT_EQ(Bytes(got.begin() + 48, got.begin() + 82), platform::net::EncodeNetBiosName("PC-17", 0x03));
    EXPECT_EQ(std::string(got.begin() + 82 + 69, got.begin() + 82 + 87), std::string("\\MAILSLOT\\MESSNGR", 18));
    EXPECT_EQ(std::string(got.begin() + 82 + 87, got.end()), notice);
}

TEST_F(BlockedUserNoticeOnLoopback, MachineNameWithPathCharactersOrNoAddressSendsNothing) {
    names_[kClientId].machine = "..\\server";
    EXPECT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, "x"), 0);
    names_[kClientId].machine = "pc-17";
    addresses_.erase(kClientId);
    EXPECT_EQ(engine::NotifyBlockedUser(kClientId, kSiteId, "x"), 0);
    EXPECT_TRUE(Receive(0).empty());  // loopback delivery is done when the send returns
    std::size_t logged = 0;
    for (std::size_t at = Log().find(":BLOCKING line "); at != std::string::npos;
         at = Log().find(":BLOCKING line ", at + 1)) {
        ++logged;
    }
    EXPECT_EQ(logged, 2u) << Log();
}

class BlockLog : public BlockActionsTest {};

TEST_F(BlockLog, LineNamesBothEndsTheActionAndTheOutcome) {
    engine::LogBlock(kClientId, kSiteId, engine::kBlockHttp, true);
    engine::LogBlock(kSiteId, kClientId, engine::kBlockTcp, false);
    engine::LogBlock(kClientId, 0x12345678, engine::kBlockIcmp, true);
    engine::LogBlock(kClientId, kSiteId, engine::kBlockNone, false);
    const std::string log = Log();
    EXPECT_NE(log.find(":Block: from [pc-17] to [www.example.com] by HTTP. OK.\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":Block: from [www.example.com] to [pc-17] by TCP. Fail.\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":Block: from [pc-17] to [] by ICMP. OK.\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":Block: from [pc-17] to [www.example.com] by None. Fail.\n"), std::string::npos) << log;
}

}  // namespace
// A site named by a DNS answer whose name holds CR LF and a forged line after it: the block log
// still gets one line for the block.
TEST_F(BlockLog, NameFromTheWireWithLineEndsMakesOneLine) {
    const std::string label = "evil\r\nMon Jan  1 01:00:00 2001:Block: forged";
    std::vector<std::uint8_t> reply = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0,
                                       static_cast<std::uint8_t>(label.size())};
    reply.insert(reply.end(), label.begin(), label.end());
    const std::vector<std::uint8_t> rest = {3, 'c', 'o', 'm', 0, 0, 1, 0, 1,                    // question
                                            0xC0, 12, 0, 1, 0, 1, 0, 0, 0x0E, 0x10, 0, 4,  // answer
                                            203, 0, 113, 5};
    reply.insert(reply.end(), rest.begin(), rest.end());
    const std::vector<engine::DnsSiteName> named = engine::ReadDnsReply(reply);
    ASSERT_EQ(named.size(), 1u);
    ASSERT_NE(named[0].name.find("\r\n"), std::string::npos) << "the name keeps what the wire said";
    names_[kSiteId].machine = named[0].name;

    const std::size_t before = Log().size();
    engine::LogBlock(kClientId, kSiteId, engine::kBlockHttp, true);
    const std::string log = Log().substr(before);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The name as the engine keeps it (cut to its field), its line ends replaced.
    EXPECT_NE(log.find(":Block: from [pc-17] to [evil??Mon Jan  1 01:00:00 2001:Block: f] by HTTP. OK.\n"),
              std::string::npos)
        << log;
}

}  // namespace test_actions
