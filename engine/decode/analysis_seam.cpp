#include "engine/decode/analysis_seam.h"

#include "engine/decode/analyze_packets.h"

namespace engine {

AnalysisCalls DefaultAnalysisCalls() { return AnalysisCalls{RunAnalyzePackets}; }

AnalysisCalls& AnalysisSeam() {
    static AnalysisCalls calls = DefaultAnalysisCalls();
    return calls;
}

}  // namespace engine
