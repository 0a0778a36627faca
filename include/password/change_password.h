#pragma once
// Setting the administrator password and the group passwords (the administration program's Group
// Access Password dialog). The administrator's digest lives at offset 16 of the header of the
// main statistics file VTLDBASE.VR; the group passwords in vtldbase.vrt.

#include <cstdint>

namespace password {

inline constexpr char kStatisticsFileName[] = ".\\VTLDBASE.VR";
inline constexpr uint32_t kAdministratorGroup = 0xFFFFFFFFu;

// Sets the password of `group` (kAdministratorGroup for the administrator), the old text being
// the administrator password. Results: 0 done; 7 a group password equal to the administrator
// password; 17 a wrong administrator password, or a statistics file that cannot be opened or
// whose digest cannot be read; 4 or a system error code from the group password file, or the
// system error code of a failed write of the statistics header. A missing text counts as empty.
uint32_t ChangePassword(uint32_t group, const char* old_text, const char* new_text);

}  // namespace password
