#pragma once
// The Options sheet opened at its server location page, as the login dialog's "Server" button
// opens it: true when it closed with OK and the page saved new server settings.

namespace console {

bool OpenServerLocationPage();

}  // namespace console
