#include "engine/netware/nds_directory.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/names/wire_bytes.h"
#include "engine/netware/netware_libraries.h"
#include "engine/netware/netware_user_map.h"

namespace engine {
namespace {

namespace nw = platform::netware;

// A name attribute's value is kept only when it fits the user name (15 characters and the NUL).
constexpr uint32_t kKeptValueSize = kNetWareUserNameMax + 1;
// A value larger than this is not read at all: the rest of that reply is given up.
constexpr uint32_t kLargestValueRead = 64 * 1024;

constexpr char kFullName[] = "Full Name";
constexpr char kGivenName[] = "Given Name";
constexpr char kSurname[] = "Surname";

bool Stopping() { return StopEvent().IsSet(); }

// A library buffer, freed at the end of its scope.
class NdsBuffer {
  public:
    explicit NdsBuffer(const nw::DirectoryCalls& calls) : calls_(calls) {
        if (calls_.NWDSAllocBuf(nw::kBufferSize, &buffer_) != 0) buffer_ = nullptr;
    }
    ~NdsBuffer() {
        if (buffer_) calls_.NWDSFreeBuf(buffer_);
    }
    NdsBuffer(const NdsBuffer&) = delete;
    NdsBuffer& operator=(const NdsBuffer&) = delete;
    nw::NwBuffer* get() const { return buffer_; }

  private:
    const nw::DirectoryCalls& calls_;
    nw::NwBuffer* buffer_ = nullptr;
};

struct UserNames {
    std::string full;
    std::string given;
    std::string surname;
};

std::string* NameSlot(UserNames& names, std::string_view attribute) {
    if (attribute == kFullName) return &names.full;
    if (attribute == kGivenName) return &names.given;
    if (attribute == kSurname) return &names.surname;
    return nullptr;
}

// Reads the user's name attributes; a failed call leaves what is still missing empty.
UserNames ReadUserNames(const nw::DirectoryCalls& d, nw::NwContext context,
                        const std::string& nds_name) {
    UserNames names;
    NdsBuffer request(d);
    NdsBuffer reply(d);
    if (!request.get() || !reply.get()) return names;
    if (d.NWDSInitBuf(context, nw::kInitBufferRead, request.get()) != 0) return names;
    for (const char* attribute : {kFullName, kGivenName, kSurname}) {
        if (d.NWDSPutAttrName(context, request.get(), attribute) != 0) return names;
    }
    int32_t iteration = nw::kIterationStart;
    do {
        if (Stopping()) return names;
        if (d.NWDSRead(context, nds_name.c_str(), nw::kReadAttributeValues, 0, request.get(),
                       &iteration, reply.get()) != 0) {
            return names;
        }
        uint32_t attributes = 0;
        if (d.NWDSGetAttrCount(context, reply.get(), &attributes) != 0) return names;
        if (attributes == 0) return names;  // nothing read, and no end: see WalkNdsContainer
        for (uint32_t a = 0; a < attributes; ++a) {
            char attribute[nw::kAttributeNameSize] = {};
            uint32_t values = 0;
            uint32_t syntax = 0;
            if (d.NWDSGetAttrName(context, reply.get(), attribute, &values, &syntax) != 0) return names;
            attribute[nw::kAttributeNameSize - 1] = 0;
            std::string* slot = NameSlot(names, attribute);
            for (uint32_t v = 0; v < values; ++v) {
                uint32_t size = 0;
                if (d.NWDSComputeAttrValSize(context, reply.get(), syntax, &size) != 0) return names;
                if (size > kLargestValueRead) return names;
                // Every value is read, kept or not, so that the next one is found where it lies.
                std::vector<uint8_t> value(size + 1, 0);
                if (d.NWDSGetAttrVal(context, reply.get(), syntax, value.data()) != 0) return names;
                if (slot && slot->empty() && size <= kKeptValueSize) {
                    *slot = wire::FieldText(value.data(), size, kNetWareUserNameMax);
                }
            }
        }
    } while (iteration != nw::kIterationStart);
    return names;
}

}  // namespace

NdsRootContext::NdsRootContext(const nw::DirectoryCalls* calls) {
    if (!calls) return;
    const nw::NwContext handle = calls->NWDSCreateContext();
    if (handle >= nw::kContextHandleLimit) return;
    uint32_t flags = 0;
    bool ok = calls->NWDSSetContext(handle, nw::kContextKeyNameContext, nw::kRootName) == 0 &&
              calls->NWDSGetContext(handle, nw::kContextKeyFlags, &flags) == 0;
    if (ok) {
        flags |= nw::kContextFlagTypelessNames;
        ok = calls->NWDSSetContext(handle, nw::kContextKeyFlags, &flags) == 0;
    }
    if (!ok) {
        calls->NWDSFreeContext(handle);
        return;
    }
    calls_ = calls;
    handle_ = handle;
}

NdsRootContext::~NdsRootContext() {
    if (calls_) calls_->NWDSFreeContext(handle_);
}

std::vector<std::string>& NdsUserList() {
    static std::vector<std::string> users;
    return users;
}

void CollectNdsUsers() {
    NdsRootContext context(TheNetWareClient().directory());
    if (!context.valid()) return;
    NdsUserList().clear();
    WalkNdsContainer(context.handle(), {});
}

void WalkNdsContainer(nw::NwContext context, const std::string& container) {
    const nw::DirectoryCalls* d = TheNetWareClient().directory();
    if (!d) return;
    NdsBuffer buffer(*d);
    if (!buffer.get()) return;
    const char* listed = container.empty() ? nw::kRootName : container.c_str();
    int32_t iteration = nw::kIterationStart;
    do {
        if (Stopping()) return;
        if (d->NWDSList(context, listed, &iteration, buffer.get()) != 0) return;
        uint32_t count = 0;
        if (d->NWDSGetObjectCount(context, buffer.get(), &count) != 0) return;
        // A part that brings nothing and yet asks to go on would hold the walk for ever.
        if (count == 0) return;
        for (uint32_t i = 0; i < count && !Stopping(); ++i) {
            char name[nw::kDirectoryNameSize] = {};
            uint32_t attributes = 0;
            nw::NwObjectInfo info{};
            if (d->NWDSGetObjectName(context, buffer.get(), name, &attributes, &info) != 0) break;
            name[nw::kDirectoryNameSize - 1] = 0;
            info.base_class[sizeof info.base_class - 1] = 0;
            // An entry without a name names nothing; as a container at the root it would name
            // the root itself, whose walk would list it again without end.
            if (name[0] == 0) continue;
            std::string full = name;
            if (!container.empty()) full += "." + container;
            const bool fits = full.size() <= kNdsNameMax;
            if (!fits) full.resize(kNdsNameMax);
            // A container whose name had to be cut cannot name what lies below it; not walking
            // it also bounds the depth of the walk.
            if ((info.flags & nw::kObjectContainer) && !(info.flags & nw::kObjectAlias) && fits) {
                WalkNdsContainer(context, full);
            }
            if (wire::EqualNoCase(info.base_class, "User")) NdsUserList().push_back(full);
        }
    } while (iteration != nw::kIterationStart);
}

std::string NdsDisplayName(std::string_view full_name, std::string_view given_name,
                           std::string_view surname, std::string_view nds_name) {
    std::string display;
    if (!full_name.empty()) {
        display = full_name;
    } else if (!given_name.empty() && !surname.empty()) {
        display = std::string(given_name) + " " + std::string(surname);
    } else if (!given_name.empty()) {
        display = given_name;
    } else {
        display = nds_name.substr(0, nds_name.find('.'));
    }
    if (display.size() > kNetWareUserNameMax) display.resize(kNetWareUserNameMax);
    return display;
}

int ResolveNdsUser(nw::NwConnection connection, std::string_view server,
                   const std::string& nds_name) {
    const nw::DirectoryCalls* d = TheNetWareClient().directory();
    const nw::ClientCalls* c = TheNetWareClient().calls();
    if (!d || !c) return 0;
    NdsRootContext context(d);
    if (!context.valid()) return 0;
    uint32_t object_id = 0;
    if (d->NWDSMapNameToID(context.handle(), connection, nds_name.c_str(), &object_id) != 0) return 0;
    uint32_t numbers[nw::kMaxConnections] = {};
    uint16_t count = 0;
    if (c->NWGetConnListFromObject(connection, object_id, 0, &count, numbers) != 0) return 1;
    count = std::min(count, nw::kMaxConnections);

    bool named = false;
    std::string display;
    for (uint16_t i = 0; i < count; ++i) {
        if (Stopping()) return 0;
        nw::NwNetAddress address{};
        if (c->NWGetInetAddr(connection, numbers[i], &address) != 0) continue;
        if (!named) {
            const UserNames names = ReadUserNames(*d, context.handle(), nds_name);
            display = NdsDisplayName(names.full, names.given, names.surname, nds_name);
            named = true;
        }
        // A read cut short by the stop event stores no half-learned name.
        if (Stopping()) return 0;
        StoreNetWareUser(address.node, nds_name, display, server);
    }
    return 1;
}

}  // namespace engine
