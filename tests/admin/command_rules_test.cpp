// The command table's enabling rules over the program's states: service or stand-alone mode, the
// service's state, the database version word and the AutoRate window; and a command whose part
// is not built in stays disabled whatever its rule says.

#include <gtest/gtest.h>

#include <set>

#include "admin/command_table.h"

namespace admin {
namespace {

bool Enabled(int id, const CommandConditions& conditions) {
    const CommandEntry* entry = FindCommand(id);
    EXPECT_NE(entry, nullptr) << id;
    return entry != nullptr && CommandEnabled(entry->rule, conditions);
}

TEST(CommandRules, service_commands_follow_the_mode_and_the_service_state) {
    for (const bool stand_alone : {false, true}) {
        for (uint32_t state = 0; state <= 4; ++state) {
            CommandConditions c;
            c.stand_alone = stand_alone;
            c.service_state = state;
            const std::string where = std::string(stand_alone ? "stand-alone" : "service") + " state " +
                                      std::to_string(state);
            EXPECT_EQ(Enabled(ID_START_SERVICE, c), !stand_alone && state == 1) << where;
            EXPECT_EQ(Enabled(ID_STOP_SERVICE, c), !stand_alone && state == 4) << where;
            EXPECT_EQ(Enabled(ID_DATABASE_RESET, c), !stand_alone) << where;
            for (const int always : {ID_VIEW_LOG, ID_APP_EXIT, ID_CATEGORIES, ID_NETWORK_CONFIG, ID_RATING_UPDATE,
                                     ID_OPTIONS, ID_HELP_FINDER, ID_APP_ABOUT}) {
                EXPECT_TRUE(Enabled(always, c)) << always << " " << where;
            }
        }
    }
}

TEST(CommandRules, oracle_login_needs_the_whole_version_word_to_be_5) {
    const std::pair<uint32_t, bool> words[] = {
        {5, true}, {5 + 65536, false}, {3 + 4 * 65536, false}, {2, false}, {0, false}};
    for (const auto& [word, enabled] : words) {
        for (const bool stand_alone : {false, true}) {
            CommandConditions c;
            c.stand_alone = stand_alone;
            c.database_version = word;
            EXPECT_EQ(Enabled(ID_ORACLE_LOGIN, c), enabled) << word;
        }
    }
}

TEST(CommandRules, autorate_is_offered_only_while_no_window_of_it_exists) {
    for (const bool window : {false, true}) {
        for (const bool stand_alone : {false, true}) {
            CommandConditions c;
            c.autorate_window = window;
            c.stand_alone = stand_alone;
            c.service_state = 4;
            EXPECT_EQ(Enabled(ID_AUTORATE, c), !window);
            EXPECT_TRUE(Enabled(ID_NETWORK_CONFIG, c)) << "no other command looks at the window";
        }
    }
}

TEST(CommandRules, a_command_whose_part_is_not_built_is_disabled_whatever_its_rule) {
    CommandConditions c;
    c.service_state = 1;
    c.database_version = 5;
    c.seam_built = false;
    for (const CommandEntry& entry : CommandTable()) EXPECT_FALSE(CommandEnabled(entry.rule, c)) << entry.id;
}

TEST(CommandTable, menus_hold_the_commands_once_and_32775_has_no_item) {
    std::set<int> ids;
    int file = 0, tools = 0, help = 0;
    for (const CommandEntry& entry : CommandTable()) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        file += entry.menu == CommandMenu::kFile;
        tools += entry.menu == CommandMenu::kTools;
        help += entry.menu == CommandMenu::kHelp;
        // Only the commands that run another part's dialog wait for it to be built.
        const bool own = entry.action == CommandAction::kStartService || entry.action == CommandAction::kStopService ||
                         entry.action == CommandAction::kViewLog || entry.action == CommandAction::kExit ||
                         entry.action == CommandAction::kRatingUpdate || entry.action == CommandAction::kHelpTopics ||
                         entry.action == CommandAction::kAbout;
        EXPECT_EQ(entry.has_seam, !own) << entry.id;
    }
    EXPECT_EQ(file, 5);
    EXPECT_EQ(tools, 10);
    EXPECT_EQ(help, 2);
    ASSERT_NE(FindCommand(ID_BACKUP_OPTIONS), nullptr);
    EXPECT_EQ(FindCommand(ID_BACKUP_OPTIONS)->menu, CommandMenu::kNone);
    EXPECT_EQ(FindCommand(ID_ORACLE_LOGIN)->text, "Oracle  &Login...");
    EXPECT_EQ(FindCommand(12345), nullptr);
}

}  // namespace
}  // namespace admin
