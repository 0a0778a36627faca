#pragma once
// vtlweb binds its port (80 needs root) and then gives root up: a fault in serving the outside's
// requests then reaches no more than an account of no rights. The account's own groups replace
// root's, and the switch is checked to be final.

#include <string>

namespace platform::isapi {

// How the switch went.
enum class AccountSwitch {
    kNotRoot,   // the process does not run as root: it stays as it is
    kSwitched,  // it now runs as the account
    kRefused,   // it runs as root and cannot become the account: *error says why
};

// Makes the process (every thread) run as `account` when it runs as root. An account that does
// not exist, or that is root itself, is refused, and so is a switch the system does not make.
AccountSwitch RunAsAccount(const std::string& account, std::string* error);

}  // namespace platform::isapi
