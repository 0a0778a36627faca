// libnetwin32.so of the NetWare double: the directory tree of the script, listed and read as
// the directory library does, part by part.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "tests/platform/netware/netware_double_internal.h"

namespace nw = platform::netware;
using namespace netware_double;

namespace {

// Every call with a context checks it, and listing and reading need the root context with
// typeless names, as the engine sets it.
bool RootContext(uint32_t context) {
    auto it = TheState().contexts.find(context);
    return it != TheState().contexts.end() && it->second.name_context == nw::kRootName &&
           (it->second.flags & nw::kContextFlagTypelessNames) != 0;
}

bool KnownContext(uint32_t context) { return TheState().contexts.count(context) != 0; }

bool KnownBuffer(nw::NwBuffer* buffer) { return buffer && TheState().buffers.count(buffer) != 0; }

// The relative name of `object` when it lies directly below `container`.
bool ChildOf(const std::string& object, const std::string& container, std::string* relative) {
    if (container == nw::kRootName) {
        if (object.find('.') != std::string::npos) return false;
        *relative = object;
        return true;
    }
    if (object.size() <= container.size() + 1) return false;
    const size_t dot = object.size() - container.size() - 1;
    if (object[dot] != '.' || !SameName(object.substr(dot + 1), container)) return false;
    *relative = object.substr(0, dot);
    return relative->find('.') == std::string::npos;
}

const DirectoryObject* FindObject(std::string_view name) {
    for (const DirectoryObject& o : TheState().world.tree) {
        if (SameName(o.name, name)) return &o;
    }
    return nullptr;
}

void CopyText(char* out, size_t size, const std::string& text) {
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

extern "C" {

nw::NwContext NWDSCreateContext() {
    auto hold = Enter("NWDSCreateContext");
    for (uint32_t h = 1; h < nw::kContextHandleLimit; ++h) {
        if (TheState().contexts.emplace(h, Context{}).second) return h;
    }
    return 0xFFFFFEB8u;  // no context left: a handle no caller may use
}

int32_t NWDSFreeContext(nw::NwContext context) {
    auto hold = Enter("NWDSFreeContext");
    return TheState().contexts.erase(context) ? 0 : kBadContext;
}

int32_t NWDSAllocBuf(uint32_t size, nw::NwBuffer** buffer) {
    auto hold = Enter("NWDSAllocBuf");
    if (size != nw::kBufferSize || !buffer) return kBadBuffer;
    *buffer = new nw::NwBuffer;
    TheState().buffers.insert(*buffer);
    return 0;
}

int32_t NWDSFreeBuf(nw::NwBuffer* buffer) {
    auto hold = Enter("NWDSFreeBuf");
    if (!TheState().buffers.erase(buffer)) return kBadBuffer;
    delete buffer;
    return 0;
}

int32_t NWDSSetContext(nw::NwContext context, int32_t key, const void* value) {
    auto hold = Enter("NWDSSetContext");
    auto it = TheState().contexts.find(context);
    if (it == TheState().contexts.end() || !value) return kBadContext;
    if (key == nw::kContextKeyFlags) {
        std::memcpy(&it->second.flags, value, sizeof(uint32_t));
    } else if (key == nw::kContextKeyNameContext) {
        it->second.name_context = static_cast<const char*>(value);
    } else {
        return kBadContext;
    }
    return 0;
}

int32_t NWDSGetContext(nw::NwContext context, int32_t key, void* value) {
    auto hold = Enter("NWDSGetContext");
    auto it = TheState().contexts.find(context);
    if (it == TheState().contexts.end() || !value || key != nw::kContextKeyFlags) return kBadContext;
    std::memcpy(value, &it->second.flags, sizeof(uint32_t));
    return 0;
}

int32_t NWDSList(nw::NwContext context, const char* container, int32_t* iteration, nw::NwBuffer* reply) {
    auto hold = Enter("NWDSList");
    if (!RootContext(context) || !KnownBuffer(reply) || !container || !iteration) return kBadContext;
    const std::string parent = container;
    if (parent != nw::kRootName && !FindObject(parent)) return kNoSuchObject;
    std::vector<nw::NwBuffer::Entry> children;
    for (const DirectoryObject& o : TheState().world.tree) {
        std::string relative;
        if (ChildOf(o.name, parent, &relative)) children.push_back({relative, o.flags, o.base_class});
    }
    const size_t first = *iteration == nw::kIterationStart ? 0 : static_cast<size_t>(*iteration);
    if (first > children.size()) return kNoMoreEntries;
    const size_t last = std::min(children.size(), first + TheState().world.list_part_size);
    reply->entries.assign(children.begin() + first, children.begin() + last);
    reply->next_entry = 0;
    *iteration = last < children.size() ? static_cast<int32_t>(last) : nw::kIterationStart;
    return 0;
}

int32_t NWDSGetObjectCount(nw::NwContext context, nw::NwBuffer* reply, uint32_t* count) {
    auto hold = Enter("NWDSGetObjectCount");
    if (!KnownContext(context) || !KnownBuffer(reply) || !count) return kBadBuffer;
    *count = static_cast<uint32_t>(reply->entries.size());
    return 0;
}

int32_t NWDSGetObjectName(nw::NwContext context, nw::NwBuffer* reply, char* name,
                          uint32_t* attribute_count, nw::NwObjectInfo* info) {
    auto hold = Enter("NWDSGetObjectName");
    if (!KnownContext(context) || !KnownBuffer(reply) || reply->next_entry >= reply->entries.size()) {
        return kBadBuffer;
    }
    const nw::NwBuffer::Entry& e = reply->entries[reply->next_entry++];
    CopyText(name, nw::kDirectoryNameSize, e.name);
    *attribute_count = 0;
    *info = {};
    info->flags = e.flags;
    CopyText(info->base_class, sizeof info->base_class, e.base_class);
    return 0;
}

int32_t NWDSMapNameToID(nw::NwContext context, nw::NwConnection connection, const char* name,
                        uint32_t* object_id) {
    auto hold = Enter("NWDSMapNameToID");
    FileServer* server = ServerOf(connection);
    if (!RootContext(context) || !server || !name) return kBadContext;
    const std::vector<DirectoryObject>& tree = TheState().world.tree;
    for (size_t i = 0; i < tree.size(); ++i) {
        if (SameName(tree[i].name, name) && server->directory_connections.count(tree[i].name)) {
            *object_id = static_cast<uint32_t>(0x1000 + i);
            return 0;
        }
    }
    return kNoSuchObject;
}

int32_t NWDSInitBuf(nw::NwContext context, uint32_t operation, nw::NwBuffer* request) {
    auto hold = Enter("NWDSInitBuf");
    if (!KnownContext(context) || !KnownBuffer(request) || operation != nw::kInitBufferRead) return kBadBuffer;
    request->operation = operation;
    request->requested.clear();
    return 0;
}

int32_t NWDSPutAttrName(nw::NwContext context, nw::NwBuffer* request, const char* attribute) {
    auto hold = Enter("NWDSPutAttrName");
    if (!KnownContext(context) || !KnownBuffer(request) || request->operation != nw::kInitBufferRead) {
        return kBadBuffer;
    }
    request->requested.emplace_back(attribute);
    return 0;
}

// One requested attribute per part, so that the caller's loop over the parts is exercised.
int32_t NWDSRead(nw::NwContext context, const char* object, uint32_t info_type, uint8_t all_attributes,
                 nw::NwBuffer* request, int32_t* iteration, nw::NwBuffer* reply) {
    auto hold = Enter("NWDSRead");
    if (!RootContext(context) || !KnownBuffer(request) || !KnownBuffer(reply) || !object ||
        info_type != nw::kReadAttributeValues || all_attributes != 0) {
        return kBadBuffer;
    }
    const DirectoryObject* o = FindObject(object);
    if (!o) return kNoSuchObject;
    std::vector<nw::NwBuffer::Attribute> found;
    for (const std::string& name : request->requested) {
        auto it = o->attributes.find(name);
        if (it != o->attributes.end()) found.push_back({it->first, {it->second}});
    }
    const size_t part = *iteration == nw::kIterationStart ? 0 : static_cast<size_t>(*iteration);
    reply->attributes.clear();
    if (part < found.size()) reply->attributes.push_back(found[part]);
    reply->next_attribute = 0;
    reply->current = nullptr;
    *iteration = part + 1 < found.size() ? static_cast<int32_t>(part + 1) : nw::kIterationStart;
    return 0;
}

int32_t NWDSGetAttrCount(nw::NwContext context, nw::NwBuffer* reply, uint32_t* count) {
    auto hold = Enter("NWDSGetAttrCount");
    if (!KnownContext(context) || !KnownBuffer(reply)) return kBadBuffer;
    *count = static_cast<uint32_t>(reply->attributes.size());
    return 0;
}

int32_t NWDSGetAttrName(nw::NwContext context, nw::NwBuffer* reply, char* name, uint32_t* value_count,
                        uint32_t* syntax) {
    auto hold = Enter("NWDSGetAttrName");
    if (!KnownContext(context) || !KnownBuffer(reply) || reply->next_attribute >= reply->attributes.size()) {
        return kBadBuffer;
    }
    reply->current = &reply->attributes[reply->next_attribute++];
    reply->next_value = 0;
    CopyText(name, nw::kAttributeNameSize, reply->current->name);
    *value_count = static_cast<uint32_t>(reply->current->values.size());
    *syntax = 3;  // a case-ignoring string
    return 0;
}

int32_t NWDSComputeAttrValSize(nw::NwContext context, nw::NwBuffer* reply, uint32_t syntax, uint32_t* size) {
    auto hold = Enter("NWDSComputeAttrValSize");
    if (!KnownContext(context) || !KnownBuffer(reply) || !reply->current ||
        reply->next_value >= reply->current->values.size()) {
        return kBadBuffer;
    }
    *size = static_cast<uint32_t>(reply->current->values[reply->next_value].size() + 1);
    return 0;
}

int32_t NWDSGetAttrVal(nw::NwContext context, nw::NwBuffer* reply, uint32_t syntax, void* value) {
    auto hold = Enter("NWDSGetAttrVal");
    if (!KnownContext(context) || !KnownBuffer(reply) || !reply->current ||
        reply->next_value >= reply->current->values.size()) {
        return kBadBuffer;
    }
    const std::string& v = reply->current->values[reply->next_value++];
    std::memcpy(value, v.c_str(), v.size() + 1);
    return 0;
}

}  // extern "C"

// The exports have the types the engine binds them as.
static_assert(std::is_same_v<decltype(&NWDSCreateContext), nw::NWDSCreateContextFn>);
static_assert(std::is_same_v<decltype(&NWDSFreeContext), nw::NWDSFreeContextFn>);
static_assert(std::is_same_v<decltype(&NWDSAllocBuf), nw::NWDSAllocBufFn>);
static_assert(std::is_same_v<decltype(&NWDSFreeBuf), nw::NWDSFreeBufFn>);
static_assert(std::is_same_v<decltype(&NWDSList), nw::NWDSListFn>);
static_assert(std::is_same_v<decltype(&NWDSGetObjectName), nw::NWDSGetObjectNameFn>);
static_assert(std::is_same_v<decltype(&NWDSGetObjectCount), nw::NWDSGetObjectCountFn>);
static_assert(std::is_same_v<decltype(&NWDSSetContext), nw::NWDSSetContextFn>);
static_assert(std::is_same_v<decltype(&NWDSGetContext), nw::NWDSGetContextFn>);
static_assert(std::is_same_v<decltype(&NWDSMapNameToID), nw::NWDSMapNameToIDFn>);
static_assert(std::is_same_v<decltype(&NWDSGetAttrVal), nw::NWDSGetAttrValFn>);
static_assert(std::is_same_v<decltype(&NWDSComputeAttrValSize), nw::NWDSComputeAttrValSizeFn>);
static_assert(std::is_same_v<decltype(&NWDSGetAttrName), nw::NWDSGetAttrNameFn>);
static_assert(std::is_same_v<decltype(&NWDSGetAttrCount), nw::NWDSGetAttrCountFn>);
static_assert(std::is_same_v<decltype(&NWDSRead), nw::NWDSReadFn>);
static_assert(std::is_same_v<decltype(&NWDSPutAttrName), nw::NWDSPutAttrNameFn>);
static_assert(std::is_same_v<decltype(&NWDSInitBuf), nw::NWDSInitBufFn>);
