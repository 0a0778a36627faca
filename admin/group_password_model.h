#pragma once
// What the Group Access Password dialog does, without its window: the list of whose password is
// set (the administrator, the global read-only access, then each group in ascending id order),
// the three password texts, and "Set Password", which checks the verification and sets the
// password through the password module on the local files (VTLDBASE.VR and vtldbase.vrt of the
// current directory); every change needs the administrator password.
//
// The texts are secrets: they are never logged or shown, they are emptied when the selection
// changes and when the dialog closes, and their memory is overwritten when they are emptied.

#include <cstdint>
#include <string>
#include <vector>

namespace admin {

// The dialog's list: its items' texts and their item data (the group: 0xFFFFFFFF the
// administrator, 0 the global read-only access, else a group id).
struct PasswordListEntry {
    std::string name;
    std::intptr_t data = 0;
};

// A message box to show: its text and style (empty text: none).
struct PasswordMessage {
    std::string text;
    unsigned style = 0;
    uint32_t result = 0;  // what the password module answered; 0 when it was not asked
    bool changed = false;
};

// Overwrites a text's characters and empties it.
void WipeText(std::string& text);

class GroupPasswordModel {
public:
    GroupPasswordModel() = default;
    ~GroupPasswordModel() { Clear(); }
    GroupPasswordModel(const GroupPasswordModel&) = delete;
    GroupPasswordModel& operator=(const GroupPasswordModel&) = delete;

    // The dialog opens: the list read anew, no entry selected, the texts empty.
    void Open();
    const std::vector<PasswordListEntry>& Entries() const { return entries_; }
    int Selection() const { return selection_; }

    // The list's selection changed (-1: none): the three texts are emptied.
    void Select(int index);

    // "Set Password" for the entry whose item data the list gives (-1 without a selection).
    PasswordMessage SetPassword(std::intptr_t group_data);

    // Empties the three texts (the selection changed, or the dialog closes).
    void Clear();

    // The texts of the three fields (Admin Password, New Password, Verify Password).
    std::string admin_password;
    std::string new_password;
    std::string verify_password;

private:
    std::vector<PasswordListEntry> entries_;
    int selection_ = -1;
};

}  // namespace admin
