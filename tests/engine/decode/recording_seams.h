#pragma once
// Recording test doubles of what the blocking actions ask of the rest of the engine: the capture
// source's write, the ends' names, the NetWare and messenger notices. The recognisers, the
// sessions, the name parsers, the route tracer, the blocking rules and the blocking actions
// themselves are the real ones; the actions' block lines go to an engine log of the scope's own. Each call is noted by name
// with its arguments; results and behaviours are set per test. The seams and the log are restored
// at the end of the scope.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test_frames {

class RecordingSeams {
public:
    RecordingSeams();
    ~RecordingSeams();
    RecordingSeams(const RecordingSeams&) = delete;
    RecordingSeams& operator=(const RecordingSeams&) = delete;

    // Every call in order, as "Name" or "Name(arguments)". A forged frame the blocking actions
    // write is "Frame(what>to)": what is "Reset", "Page" or "Icmp", `to` the last byte of its
    // destination hardware address in hex; " refused" follows when `refuse` refused it. A notice
    // is "Notice(machine,text)".
    std::vector<std::string> calls;
    // The calls whose name begins with `prefix`.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
    void Clear() { calls.clear(); }

    // The block lines the actions wrote to the engine log, without their time, in order.
    std::vector<std::string> BlockLines() const;

    // What the capture source refuses to write, by the frame's description ("Page>10").
    std::function<bool(const std::string& frame)> refuse = [](const std::string&) { return false; };
    // The messenger's system error for a notice; 0: written.
    int notice_error = 0;

private:
    test_support::TempDir log_dir_{"vtl-decoder-log"};
    std::string saved_log_path_;
};

}  // namespace test_frames
