#include "engine/names/name_messages.h"
#include "engine/names/name_queries.h"
#include "engine/names/name_store_seam.h"
#include "platform/net/name_services.h"

namespace engine {

bool LoggedOnUser(std::string_view machine, std::string& user) {
    std::vector<std::string> users;
    if (!platform::net::CurrentNameServices().LoggedOnUsers(machine, &users)) return false;
    for (const std::string& u : users) {
        const std::string cut = u.substr(0, kNetBiosNameMax);
        if (cut.empty() || NameStoreSeam().IsExcludedUser(cut)) continue;
        user = cut;
        return true;
    }
    return false;
}

}  // namespace engine
