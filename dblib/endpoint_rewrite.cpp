#include "dblib/endpoint_rewrite.h"

#include <atomic>

namespace dblib {
namespace {

std::atomic<EndpointRewriter> g_rewriter{nullptr};

}  // namespace

void SetEndpointRewriter(EndpointRewriter rewriter) {
    g_rewriter.store(rewriter, std::memory_order_release);
}

uint32_t RewriteMergedEndpoint(uint32_t id) {
    const EndpointRewriter rewriter = g_rewriter.load(std::memory_order_acquire);
    return rewriter != nullptr ? rewriter(id) : id;
}

}  // namespace dblib
