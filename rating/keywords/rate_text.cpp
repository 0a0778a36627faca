#include "rating/keywords/rate_text.h"

#include <climits>
#include <cstring>

#include "rating/keywords/keyword_match.h"

namespace rating {
namespace {

using Scores = std::array<int, kCategorySlots>;

// A record that can take part in a rating: stop words, and keywords of categories 1 to 99.
bool Rateable(const KeywordRecord& record) { return record.category < kCategorySlots; }

// Step 2: each record counts once at its first counted occurrence; stop words blank theirs.
void MatchKeywords(char* copy, std::size_t length, Scores& score, Scores& first) {
    for (const KeywordRecord& record : KeywordList()) {
        if (!Rateable(record)) continue;
        const long at = FindCountedOccurrence(copy, length, record.word);
        if (at < 0) continue;
        if (record.category <= 0) {
            std::memset(copy + at, ' ', std::strlen(record.word));
            continue;
        }
        // Weights come from an administrator's file: a sum beyond int stays at its limit.
        const long long sum = static_cast<long long>(score[record.category]) + record.weight;
        score[record.category] = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
        const int position = static_cast<int>(at) + 1;
        int& known = first[record.category];
        if (known == 0 || known > position) known = position;
    }
}

int OrderOf(int category) { return CategoryOrders().order[category]; }

// The category 1 to 99 with the smallest non-zero position (equal: lower order number, then
// lower number); 0 when none is left.
int EarliestCategory(const Scores& first) {
    int best = 0;
    for (int c = 1; c < kCategorySlots; ++c) {
        if (first[c] == 0) continue;
        if (best == 0 || first[c] < first[best] ||
            (first[c] == first[best] && OrderOf(c) < OrderOf(best))) {
            best = c;
        }
    }
    return best;
}

int Weighed(int score, int factor) {
    const int weighed = static_cast<int>(static_cast<long long>(score) * factor / 100);
    return weighed == 0 ? 1 : weighed;
}

void RankByPosition(Scores& score, Scores first) {
    int factor = 100;
    for (int c = EarliestCategory(first); c != 0; c = EarliestCategory(first)) {
        if (score[c] > 0) score[c] = Weighed(score[c], factor);
        first[c] = 0;
        factor = factor * 3 / 5;
    }
}

void ApplyThreshold(Scores& score) {
    bool above = false;
    for (int c = 1; c < kCategorySlots; ++c) above = above || score[c] > 4;
    if (!above) return;
    for (int c = 1; c < kCategorySlots; ++c) {
        if (score[c] <= 4) score[c] = 0;
    }
}

void RankByOrder(Scores& score) {
    Scores pending{};
    for (int c = 1; c < kCategorySlots; ++c) pending[c] = score[c] > 0 ? 1 : 0;
    int factor = 100;
    for (;;) {
        int next = 0;
        for (int c = 1; c < kCategorySlots; ++c) {
            if (pending[c] != 0 && (next == 0 || OrderOf(c) < OrderOf(next))) next = c;
        }
        if (next == 0) return;
        score[next] = Weighed(score[next], factor);
        pending[next] = 0;
        factor = factor * 4 / 5;
    }
}

int Winner(const Scores& score) {
    int holder = 0;
    int holder_score = 4;
    for (int c = 1; c < kCategorySlots; ++c) {
        const int holder_order = OrderOf(holder);
        if (score[c] > holder_score ||
            (score[c] == holder_score && (holder_order == 0 || holder_order > OrderOf(c)))) {
            holder = c;
            holder_score = score[c];
        }
    }
    return holder;
}

}  // namespace

int RateTextTraced(const char* host, const char* text, RatingTrace* trace) {
    if (host == nullptr || text == nullptr) return 0;
    char copy[kMaxRatedText + 1];
    const std::size_t length = LowerCasedCopy(text, copy);
    if (length == 0) return 0;
    Scores score{};
    Scores first{};
    MatchKeywords(copy, length, score, first);
    if (trace != nullptr) trace->matched = score;
    RankByPosition(score, first);
    if (trace != nullptr) trace->first_rank = score;
    ApplyThreshold(score);
    RankByOrder(score);
    if (trace != nullptr) trace->final_score = score;
    return Winner(score);
}

int RateText(const char* host, const char* text) { return RateTextTraced(host, text, nullptr); }

int FindKeywordCategory(const char* text) {
    if (text == nullptr) return 0;
    char copy[kMaxRatedText + 1];
    const std::size_t length = LowerCasedCopy(text, copy);
    for (const KeywordRecord& record : KeywordList()) {
        if (record.weight != kDefaultWeight || record.category <= 0 || !Rateable(record)) continue;
        if (FindCountedOccurrence(copy, length, record.word) >= 0) return record.category;
    }
    return 0;
}

int RateTextByFirstMatch(int flag, const char* text) {
    if (flag == 0 || text == nullptr) return 0;
    char copy[kMaxRatedText + 1];
    const std::size_t length = LowerCasedCopy(text, copy);
    Scores score{};
    Scores first{};
    MatchKeywords(copy, length, score, first);
    return EarliestCategory(first);
}

}  // namespace rating
