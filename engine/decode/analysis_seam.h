#pragma once
// The packet-analysis threads the resolving loop starts: `AnalyzePackets` (thread index 0 or 1)
// is the body of each; it ends when the engine's stop event is set. At each new minute it posts
// kMinuteMessage to the resolving loop (PostToResolvingLoop, engine_state.h). The call in force
// can be replaced (tests); the default is what the engine has built.

#include <functional>

namespace engine {

struct AnalysisCalls {
    std::function<int(int thread_index)> AnalyzePackets;
};

AnalysisCalls& AnalysisSeam();
AnalysisCalls DefaultAnalysisCalls();

inline int AnalyzePackets(int thread_index) { return AnalysisSeam().AnalyzePackets(thread_index); }

}  // namespace engine
