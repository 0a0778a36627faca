#pragma once
// Test doubles at the engine's seams: every test that starts the engine puts the seams back as it
// found them when it ends, whatever it replaced.

#include "engine/capture/capture_source_seam.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/decode/analysis_seam.h"
#include "engine/names/name_discovery_seam.h"
#include "engine/netmap/network_map_seam.h"
#include "engine/rules/rules_seam.h"
#include "engine/services/services_seam.h"
#include "engine/storage/engine_database_seam.h"

namespace engine_test {

class ScopedSeams {
public:
    ScopedSeams()
        : capture_(engine::CaptureSourceSeam()),
          tables_(engine::ConnectionTablesSeam()),
          analysis_(engine::AnalysisSeam()),
          names_(engine::NameDiscoverySeam()),
          netmap_(engine::NetworkMapSeam()),
          rules_(engine::RulesSeam()),
          services_(engine::ServicesSeam()),
          database_(engine::EngineDatabaseSeam()) {}
    ~ScopedSeams() {
        engine::CaptureSourceSeam() = capture_;
        engine::ConnectionTablesSeam() = tables_;
        engine::AnalysisSeam() = analysis_;
        engine::NameDiscoverySeam() = names_;
        engine::NetworkMapSeam() = netmap_;
        engine::RulesSeam() = rules_;
        engine::ServicesSeam() = services_;
        engine::EngineDatabaseSeam() = database_;
    }
    ScopedSeams(const ScopedSeams&) = delete;
    ScopedSeams& operator=(const ScopedSeams&) = delete;

private:
    engine::CaptureSourceCalls capture_;
    engine::ConnectionTablesCalls tables_;
    engine::AnalysisCalls analysis_;
    engine::NameDiscoveryCalls names_;
    engine::NetworkMapCalls netmap_;
    engine::RulesCalls rules_;
    engine::ServicesCalls services_;
    engine::EngineDatabaseCalls database_;
};

}  // namespace engine_test
