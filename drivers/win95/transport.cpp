#include "drivers/win95/transport.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drivers/win95/adapter_search.h"
#include "drivers/win95/transport_session.h"
#include "drivers/win95/use_count.h"
#include "include/capture/transport_status.h"
#include "platform/net/interfaces.h"
#include "platform/registry/registry.h"

namespace transport {

namespace net = platform::net;

namespace {

constexpr const char* kAdapterNameValue = "AdapterName";
constexpr const char* kNoAddress = "0.0.0.0";
// What the search's texts are cut to in the caller's 20-byte buffers.
constexpr std::size_t kSearchTextLength = 19;
// What the configured adapter's texts are cut to (the stack's values held at most 16 bytes).
constexpr std::size_t kConfiguredTextLength = 15;

struct ProcessSessions {
    std::mutex lock;
    std::vector<std::shared_ptr<TransportSession>> sessions;
};

ProcessSessions& Sessions() {
    // Destroyed at the library's unload, after its teardown (which runs first) has emptied it.
    static ProcessSessions sessions;
    return sessions;
}

std::shared_ptr<TransportSession> CurrentSession() {
    ProcessSessions& all = Sessions();
    std::lock_guard hold(all.lock);
    return all.sessions.empty() ? nullptr : all.sessions.back();
}

void Forget(const std::shared_ptr<TransportSession>& session) {
    ProcessSessions& all = Sessions();
    std::lock_guard hold(all.lock);
    std::erase(all.sessions, session);
}

void CopyText(char* to, const char* text, std::size_t length) {
    if (to == nullptr) return;
    std::snprintf(to, length + 1, "%s", text);
}

// The interface `AdapterName` names, when the machine has it with an IPv4 address.
std::optional<net::Interface> ConfiguredAdapter() {
    platform::registry::Key setup;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) {
        return std::nullopt;
    }
    const std::optional<std::string> name = setup.GetString(kAdapterNameValue);
    if (!name || name->empty()) return std::nullopt;
    std::vector<net::Interface> interfaces;
    if (net::MachineInterfaces(&interfaces) != 0) return std::nullopt;
    for (const net::Interface& iface : interfaces) {
        if (iface.name == *name && !iface.addresses.empty()) return iface;
    }
    return std::nullopt;
}

std::string Instance(unsigned index) {
    char text[kInstanceSize + 8];
    std::snprintf(text, sizeof(text), "%04u", index);
    return text;
}

bool OpenConfigured(TransportSession& session, const net::Interface& iface, char** texts, std::uint32_t mode,
                    std::uint32_t& status) {
    status = session.OpenAdapter(Instance(iface.index), mode);
    if (texts != nullptr) {
        CopyText(texts[0], kNoAddress, kConfiguredTextLength);
        CopyText(texts[1], kNoAddress, kConfiguredTextLength);
        const net::Ipv4Address& first = iface.addresses.front();
        CopyText(texts[0], net::FormatIpv4(first.address).c_str(), kConfiguredTextLength);
        CopyText(texts[1], net::FormatIpv4(first.mask).c_str(), kConfiguredTextLength);
    }
    return status == capture::TRANSPORT_OK;
}

bool OpenFirstTcpAdapter(TransportSession& session, char** texts, std::uint32_t mode, std::uint32_t& status) {
    status = capture::TRANSPORT_NO_MSTCP_ADAPTER;
    RegistrySearch* search = OpenRegistrySearch();
    if (search == nullptr) return false;
    bool open = false;
    char* instance = nullptr;
    char* bindings = nullptr;
    while (!open && GetNextAdapter(search, &instance, nullptr, &bindings) != 0) {
        for (const char* binding = bindings; *binding != '\0'; binding += std::strlen(binding) + 1) {
            if (std::strcmp(binding, kTcpBinding) != 0) continue;
            status = session.OpenAdapter(instance, mode);
            if (status == capture::TRANSPORT_OK) {
                open = true;
                break;
            }
        }
    }
    char* address = nullptr;
    char* mask = nullptr;
    if (open && texts != nullptr && GetIPConfiguration(search, &address, &mask, nullptr) != 0) {
        CopyText(texts[0], address, kSearchTextLength);
        CopyText(texts[1], mask, kSearchTextLength);
    }
    CloseRegistrySearch(search);
    return open;
}

}  // namespace

std::int32_t OrbInit(char** address_texts, std::uint32_t* status) { return OrbInitEx(address_texts, status, 0); }

std::int32_t OrbInitEx(char** address_texts, std::uint32_t* status_out, std::uint32_t mode) {
    std::uint32_t status = capture::TRANSPORT_OK;
    auto finish = [&](bool open) {
        if (status_out != nullptr) *status_out = status;
        return open ? 1 : 0;
    };
    if (!RaiseUseCount()) {
        status = capture::TRANSPORT_ALREADY_ACTIVE;
        return finish(false);
    }
    std::shared_ptr<TransportSession> session = TransportSession::Open();
    if (!session) {
        status = capture::TRANSPORT_VXD_LOAD_FAILED;
        return finish(false);
    }
    {
        ProcessSessions& all = Sessions();
        std::lock_guard hold(all.lock);
        all.sessions.push_back(session);
    }

    bool open = false;
    if (const std::optional<net::Interface> configured = ConfiguredAdapter()) {
        // The search is not tried when the configured adapter is there, whatever its open gives.
        open = OpenConfigured(*session, *configured, address_texts, mode, status);
    } else {
        open = OpenFirstTcpAdapter(*session, address_texts, mode, status);
    }
    if (!open) {
        Forget(session);
        session->TearDown();
    }
    return finish(open);
}

std::int32_t OrbRead(std::uint8_t* buffer, std::int32_t size) {
    const std::shared_ptr<TransportSession> session = CurrentSession();
    if (!session || buffer == nullptr || size <= 0) return 0;
    return session->Read(std::span(buffer, static_cast<std::size_t>(size)));
}

std::int32_t OrbWrite(const std::uint8_t* frame, std::int32_t length) {
    const std::shared_ptr<TransportSession> session = CurrentSession();
    if (!session || frame == nullptr || length < 0) return 0;
    return session->Write(std::span(frame, static_cast<std::size_t>(length)));
}

void OrbDeinit() {
    if (const std::shared_ptr<TransportSession> session = CurrentSession()) {
        session->CloseAdapter();
        Forget(session);
        session->TearDown();
    }
    LowerUseCount();
}

std::int32_t OrbDebug(std::uint32_t a, std::uint32_t b) {
    const std::shared_ptr<TransportSession> session = CurrentSession();
    return session && session->Debug(a, b) ? 1 : 0;
}

void TearDownProcessSessions() {
    std::vector<std::shared_ptr<TransportSession>> sessions;
    {
        ProcessSessions& all = Sessions();
        std::lock_guard hold(all.lock);
        sessions.swap(all.sessions);
    }
    for (const auto& session : sessions) session->TearDown();
    EndUseCount();
}

}  // namespace transport
