// DNS responses: the A answers named after the question they answer. Owner names are compared
// label by label through compression pointers; a CNAME answer moves its question on to the
// canonical name, so the A records of that name still find the question.

#include "engine/names/name_messages.h"
#include "engine/names/wire_bytes.h"

namespace engine {
namespace {

constexpr size_t kHeaderSize = 12;
constexpr uint16_t kTypeA = 1;
constexpr uint16_t kTypeCname = 5;
constexpr uint16_t kTypeAny = 255;
// A name is at most 255 bytes on the wire; a pointer chain longer than the labels it could
// reach is a loop.
constexpr size_t kMaxNameBytes = 255;
constexpr int kMaxJumps = 127;

// Walks the name at `at` one label at a time. `end` gets the offset after the name where it
// stands (before any pointer was followed). False when the name runs outside the message,
// uses a reserved label type or loops.
class NameCursor {
  public:
    NameCursor(std::span<const uint8_t> m, size_t at) : m_(m), at_(at) {}

    // The next label (empty at the end of the name); false on a malformed name.
    bool Next(std::span<const uint8_t>& label) {
        for (;;) {
            if (at_ >= m_.size()) return false;
            const uint8_t len = m_[at_];
            if ((len & 0xC0) == 0xC0) {
                if (at_ + 2 > m_.size() || ++jumps_ > kMaxJumps) return false;
                if (!jumped_) end_ = at_ + 2;
                jumped_ = true;
                at_ = ((len & 0x3F) << 8) | m_[at_ + 1];
                continue;
            }
            if (len & 0xC0) return false;
            if (at_ + 1 + len > m_.size()) return false;
            total_ += 1 + size_t{len};
            if (total_ > kMaxNameBytes) return false;
            label = m_.subspan(at_ + 1, len);
            at_ += 1 + size_t{len};
            if (len == 0 && !jumped_) end_ = at_;
            return true;
        }
    }
    size_t end() const { return end_; }

  private:
    std::span<const uint8_t> m_;
    size_t at_;
    size_t end_ = 0;
    size_t total_ = 0;
    int jumps_ = 0;
    bool jumped_ = false;
};

// The offset after the name, or 0 when the name is malformed.
size_t SkipName(std::span<const uint8_t> m, size_t at) {
    NameCursor c(m, at);
    std::span<const uint8_t> label;
    do {
        if (!c.Next(label)) return 0;
    } while (!label.empty());
    return c.end();
}

bool DottedName(std::span<const uint8_t> m, size_t at, std::string& out) {
    NameCursor c(m, at);
    std::span<const uint8_t> label;
    out.clear();
    for (;;) {
        if (!c.Next(label)) return false;
        if (label.empty()) return true;
        if (!out.empty()) out += '.';
        out.append(reinterpret_cast<const char*>(label.data()), label.size());
    }
}

// -1 malformed, 0 different, 1 same.
int SameName(std::span<const uint8_t> m, size_t a, size_t b) {
    NameCursor ca(m, a), cb(m, b);
    std::span<const uint8_t> la, lb;
    for (;;) {
        if (!ca.Next(la) || !cb.Next(lb)) return -1;
        if (la.size() != lb.size() || !std::equal(la.begin(), la.end(), lb.begin())) return 0;
        if (la.empty()) return 1;
    }
}

struct Question {
    std::string name;  // as asked
    size_t follows;    // where the name its answers are owned by stands
};

}  // namespace

std::vector<DnsSiteName> ReadDnsReply(std::span<const uint8_t> m) {
    std::vector<DnsSiteName> out;
    if (m.size() < kHeaderSize) return out;
    const bool response = (m[2] & 0x80) != 0;
    if (!response || (m[2] & 0x78) != 0 || (m[3] & 0x0F) != 0) return out;
    const uint16_t questions = wire::Be16(&m[4]);
    const uint16_t answers = wire::Be16(&m[6]);

    std::vector<Question> kept;
    size_t at = kHeaderSize;
    for (uint16_t i = 0; i < questions; ++i) {
        const size_t end = SkipName(m, at);
        if (end == 0 || end + 4 > m.size()) return out;
        const uint16_t type = wire::Be16(&m[end]);
        if (type == kTypeA || type == kTypeAny) {
            Question q{{}, at};
            if (!DottedName(m, at, q.name)) return out;
            kept.push_back(std::move(q));
        }
        at = end + 4;
    }
    if (kept.empty()) return out;

    for (uint16_t i = 0; i < answers; ++i) {
        const size_t end = SkipName(m, at);
        if (end == 0 || end + 10 > m.size()) return out;
        const uint16_t type = wire::Be16(&m[end]);
        const uint16_t klass = wire::Be16(&m[end + 2]);
        const size_t data = end + 10;
        const size_t length = wire::Be16(&m[end + 8]);
        if (data + length > m.size()) return out;
        if ((type == kTypeA || type == kTypeCname) && klass == 1) {
            for (Question& q : kept) {
                const int same = SameName(m, at, q.follows);
                if (same < 0) return out;
                if (same == 0) continue;
                if (type == kTypeCname) {
                    if (SkipName(m, data) == 0) return out;
                    q.follows = data;
                } else if (length == 4) {
                    out.push_back({wire::Memory32(&m[data]), q.name.substr(0, kMachineNameMax)});
                }
                break;
            }
        }
        at = data + length;
    }
    return out;
}

}  // namespace engine
