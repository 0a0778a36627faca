// The response reader: the status, the header lines into the map, redirects, the body only for
// status 200, and the header gathered across any split of the bytes up to its limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rating/http_client/response_reader.h"

namespace rating {
namespace {

using Step = ResponseReader::Step;

struct Outcome {
    Step step = Step::kMore;
    int status = 0;
    std::string body;
    HeaderMap headers;
    std::string location;
};

// Feeds `response` in pieces of `piece` bytes, stopping at the first step that ends it.
Outcome Read(std::string_view response, std::size_t piece = 1023) {
    Outcome out;
    ResponseReader reader(&out.headers, [&](std::span<const std::uint8_t> bytes) {
        out.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    });
    for (std::size_t at = 0; at < response.size() && out.step == Step::kMore; at += piece) {
        const std::string_view part = response.substr(at, piece);
        out.step = reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
    }
    out.status = reader.status();
    out.location = reader.location();
    return out;
}

TEST(ResponseReaderTest, HeaderLinesFollowTheirRules) {
    struct Case {
        const char* name;
        std::string response;
        int status;
        std::string body;
        HeaderMap headers;
    };
    const std::vector<Case> cases = {
        {"ok with a body", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>hi</html>", 200,
         "<html>hi</html>", {{"Content-Type", "text/html"}}},
        {"status line in any case, never in the map", "http/1.1 200 OK\r\n\r\nx", 200, "x", {}},
        {"not found writes nothing", "HTTP/1.0 404 Not Found\r\nServer: t\r\n\r\nmissing", 404, "",
         {{"Server", "t"}}},
        {"first value of a name in any case is kept",
         "HTTP/1.0 200 OK\r\nX-Rating: first\r\nx-RATING: second\r\n\r\n", 200, "", {{"X-Rating", "first"}}},
        {"authorization never reaches the map",
         "HTTP/1.0 200 OK\r\nAuthorization: Basic c2VjcmV0\r\nauthorization: x\r\nA: b\r\n\r\n", 200, "",
         {{"A", "b"}}},
        {"empty values and lines without a colon are left out",
         "HTTP/1.0 200 OK\r\nX-Empty:   \r\nX-Tab:\t\r\nno colon here\r\n\r\n", 200, "", {}},
        {"leading white space of a value is skipped, the rest kept",
         "HTTP/1.0 200 OK\r\nResult: \t 1 \r\nNextUpdate:42\r\n\r\n", 200, "",
         {{"Result", "1 "}, {"NextUpdate", "42"}}},
        {"a location on a 200 is a header like others",
         "HTTP/1.0 200 OK\r\nLocation: http://elsewhere/\r\n\r\nbody", 200, "body",
         {{"Location", "http://elsewhere/"}}},
        {"a location on a 307 is no redirect", "HTTP/1.0 307 Temporary\r\nLocation: http://b/\r\n\r\n", 307, "",
         {{"Location", "http://b/"}}},
        {"a location before the status line is no redirect",
         "Location: http://b/\r\nHTTP/1.0 302 Found\r\n\r\n", 302, "", {{"Location", "http://b/"}}},
        {"no status line: status 0 and nothing written", "Server: t\r\n\r\nbody", 0, "", {{"Server", "t"}}},
        {"a status line without a number", "HTTP/1.0\r\n\r\nbody", 0, "", {}},
        {"a blank line at once", "\r\n\r\nbody", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Read(c.response);
        EXPECT_EQ(out.step, Step::kMore);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.body, c.body);
        EXPECT_EQ(out.headers, c.headers);
    }
}

TEST(ResponseReaderTest, ARedirectStatusWithALocationEndsTheResponse) {
    for (const int status : {301, 302, 303}) {
        SCOPED_TRACE(status);
        const Outcome out = Read("HTTP/1.0 " + std::to_string(status) +
                                 " Moved\r\nBefore: 1\r\nlocation:   http://other:81/next\r\nAfter: 2\r\n\r\nbody");
        EXPECT_EQ(out.step, Step::kRedirect);
        EXPECT_EQ(out.location, "http://other:81/next");
        // The lines before the location are taken, those after it are not.
        EXPECT_EQ(out.headers, (HeaderMap{{"Before", "1"}}));
        EXPECT_EQ(out.body, "");
    }
}

TEST(ResponseReaderTest, AnySplitOfTheBytesReadsAlike) {
    const std::string response =
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX-A: 1\r\n\r\n0123456789abcdefghij";
    const Outcome whole = Read(response, response.size());
    ASSERT_EQ(whole.body, "0123456789abcdefghij");
    for (std::size_t piece = 1; piece <= response.size(); ++piece) {
        SCOPED_TRACE(piece);
        const Outcome split = Read(response, piece);
        EXPECT_EQ(split.status, 200);
        EXPECT_EQ(split.body, whole.body);
        EXPECT_EQ(split.headers, whole.headers);
    }
}

// A header of `length` bytes, its blank line included, followed by "body".
std::string ResponseWithHeaderOf(std::size_t length) {
    std::string header = "HTTP/1.0 200 OK\r\nX-Padding: ";
    header.append(length - header.size() - 4, 'p');
    return header + "\r\n\r\nbody";
}

TEST(ResponseReaderTest, TheHeaderIsGatheredAcrossReceivesUpToItsLimit) {
    // Longer than one receive, and a blank line split between two receives.
    for (const std::size_t length : {3000u, 1024u, 1025u, 1026u, 2046u, 2047u, 2048u}) {
        SCOPED_TRACE(length);
        const Outcome out = Read(ResponseWithHeaderOf(length));
        EXPECT_EQ(out.step, Step::kMore);
        EXPECT_EQ(out.status, 200);
        EXPECT_EQ(out.body, "body");
        EXPECT_EQ(out.headers.at("X-Padding").size(), length - 32);
    }
    EXPECT_EQ(Read(ResponseWithHeaderOf(kMaxHeaderLength)).body, "body");
    EXPECT_EQ(Read(ResponseWithHeaderOf(kMaxHeaderLength + 1)).step, Step::kHeaderTooLong);
    EXPECT_EQ(Read(ResponseWithHeaderOf(20000)).step, Step::kHeaderTooLong);
    EXPECT_EQ(Read(std::string(20000, 'x'), 2047).step, Step::kHeaderTooLong);
}

TEST(ResponseReaderTest, ABodyTheSinkRefusesEndsTheResponse) {
    int calls = 0;
    ResponseReader reader(nullptr, [&](std::span<const std::uint8_t>) {
        ++calls;
        return false;
    });
    const std::string response = "HTTP/1.0 200 OK\r\n\r\npart";
    EXPECT_EQ(reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(response.data()), response.size())),
              Step::kWriteFailed);
    const std::uint8_t more[] = {'x'};
    EXPECT_EQ(reader.Feed(more), Step::kWriteFailed);
    EXPECT_EQ(calls, 1);
}

TEST(ResponseReaderTest, WithoutAMapOrASinkNothingIsKept) {
    ResponseReader reader(nullptr, {});
    const std::string response = "HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody";
    EXPECT_EQ(reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(response.data()), response.size())),
              Step::kMore);
    EXPECT_EQ(reader.status(), 200);
    EXPECT_FALSE(reader.header_pending());
}

}  // namespace
}  // namespace rating
