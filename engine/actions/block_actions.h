#pragma once
// What the packet decoder calls of the blocking actions: the block page, the reset and ICMP
// answers, the notice to the blocked user, the block line, and the policy server's messages.
// Captured packets are passed as spans from the IP header to the end of the captured bytes.

#include "engine/actions/block_connection.h"
#include "engine/actions/block_log.h"
#include "engine/actions/blocked_user_notice.h"
#include "engine/actions/http_block_page.h"
#include "engine/actions/policy_message.h"
