// Writes the seed corpus of the recognisers' fuzz target:
//   recognisers_corpus_generator <folder>     (normally fuzz/corpus/recognisers)
// One small file per conversation, named by what it holds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/recognisers/recognisers_fuzz_input.h"

namespace {

using namespace recognisers_fuzz;
using Bytes = std::vector<uint8_t>;

// The index of a port in kPorts.
uint8_t Port(uint16_t port) {
    for (uint8_t i = 0; i < 8; ++i) {
        if (kPorts[i] == port) return i;
    }
    return 0;
}

struct Conversation {
    explicit Conversation(uint16_t port) : port_(Port(port)) {}
    Conversation& Client(std::string_view payload, uint8_t flags = kAck) {
        Append(bytes, static_cast<uint8_t>(port_ | flags), payload);
        return *this;
    }
    Conversation& Server(std::string_view payload, uint8_t flags = kAck) {
        Append(bytes, static_cast<uint8_t>(port_ | kFromServer | flags), payload);
        return *this;
    }
    Conversation& Opened() { return Client("", kSyn).Server("", kSyn | kAck); }
    Conversation& Closed() { return Server("", kAck | kFin).Client("", kAck | kFin); }
    Bytes bytes;

  private:
    uint8_t port_;
};

std::vector<std::pair<std::string, Bytes>> Seeds() {
    using namespace std::string_literals;
    return {
        {"web_get_with_host_and_reply",
         Conversation(80)
             .Opened()
             .Client("GET /index.html HTTP/1.1\r\nHost: www.example.com\r\n\r\n")
             .Server("HTTP/1.1 200 OK\r\nContent-Type: video/x-ms-asf\r\n\r\n")
             .Client("get /next.html HTTP/1.1\r\nHost: other.example.org\r\n\r\n")
             .Server("HTTP/1.1 404 Not Found\r\n\r\n")
             .Closed()
             .bytes},
        {"web_absolute_and_scheme_urls",
         Conversation(80)
             .Client("POST http://proxy.example.com/form HTTP/1.0\r\n\r\n")
             .Client("PUT ftp://files.example.com/a HTTP/1.0\r\n\r\n")
             .Client("GET /fido-1 HTTP/1.0\r\n\r\n")
             .bytes},
        {"rtsp_setup_udp_teardown", Conversation(554)
                                        .Client("SETUP rtsp://media/a RTSP/1.0\r\n\r\n")
                                        .Client("media", kUdp)
                                        .Client("TEARDOWN rtsp://media/a RTSP/1.0\r\n\r\n")
                                        .bytes},
        {"stream_markers", Conversation(1755).Client("............mms....").bytes},
        {"vdo_live_marker", Conversation(7000).Client("........................vdo live").bytes},
        {"pna_marker", Conversation(7070).Client("pna stream").Client("audio", kUdp).bytes},
        {"news_group_and_reply", Conversation(119)
                                     .Opened()
                                     .Client("GROUP comp.lang.c\r\n")
                                     .Server("211 1234 3000234 3002322 comp.lang.c\r\n")
                                     .Closed()
                                     .bytes},
        {"socks4_connect_in_two_segments", Conversation(1080)
                                               .Opened()
                                               .Client("\x04\x01\x00\x50"s)
                                               .Client("\x5D\xB8\xD8\x22user\0"s)
                                               .bytes},
        {"smtp_transaction",
         Conversation(25)
             .Opened()
             .Client("EHLO client\r\n")
             .Client("MAIL FROM:<a@x.org>\r\n")
             .Client("RCPT TO: <\"b>c\"@y.org>\r\n")
             .Client("DATA\r\n")
             .Client("Subject: hello\r\nContent-Type: text/plain\r\n\r\nbody\r\n")
             .Client("Content-Type: image/png\r\n\r\n.\r\n")
             .Closed()
             .bytes},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
