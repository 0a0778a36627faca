// Two analysis threads share the decoder's marks: whatever the interleaving, no minute and no
// quarter hour is taken twice, and a learned address is never seen torn.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "engine/decode/decoder_state.h"

namespace engine {
namespace {

constexpr uint32_t kStart = 978307200 + 17;
constexpr uint32_t kSeconds = 6 * 3600;

TEST(DecoderStateRace, each_minute_and_quarter_hour_is_taken_by_one_thread) {
    for (int round = 0; round < 20; ++round) {
        DecoderState state;
        state.TakeNewMinute(kStart);
        std::vector<uint32_t> minutes[2], quarters[2];
        auto run = [&](int t) {
            for (uint32_t now = kStart; now < kStart + kSeconds; now += 7) {
                if (state.TakeNewMinute(now)) minutes[t].push_back(now - now % 60);
                if (state.RuleTimeTick(now)) quarters[t].push_back(now - now % 900);
            }
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        std::set<uint32_t> all_minutes, all_quarters;
        for (int t = 0; t < 2; ++t) {
            for (uint32_t m : minutes[t]) EXPECT_TRUE(all_minutes.insert(m).second) << "minute " << m;
            for (uint32_t q : quarters[t]) EXPECT_TRUE(all_quarters.insert(q).second) << "quarter " << q;
        }
        EXPECT_FALSE(all_minutes.empty());
        EXPECT_FALSE(all_quarters.empty());
    }
}

TEST(DecoderStateRace, a_learned_address_is_whole_and_never_changes) {
    const HardwareAddress candidates[2] = {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}};
    for (int round = 0; round < 200; ++round) {
        DecoderState state;
        std::thread learners[2];
        for (int t = 0; t < 2; ++t) {
            learners[t] = std::thread([&, t] {
                state.LearnOwnHardwareAddress(candidates[t].data());
                state.LearnGatewayHardwareAddress(candidates[t].data());
            });
        }
        std::thread reader([&] {
            for (int i = 0; i < 50; ++i) {
                const HardwareAddress own = state.OwnHardwareAddress();
                EXPECT_TRUE(own == HardwareAddress{} || own == candidates[0] || own == candidates[1]);
            }
        });
        for (auto& t : learners) t.join();
        reader.join();
        const HardwareAddress own = state.OwnHardwareAddress();
        EXPECT_TRUE(own == candidates[0] || own == candidates[1]);
        state.LearnOwnHardwareAddress(candidates[0].data());
        state.LearnOwnHardwareAddress(candidates[1].data());
        EXPECT_EQ(state.OwnHardwareAddress(), own);
    }
}

}  // namespace
}  // namespace engine
