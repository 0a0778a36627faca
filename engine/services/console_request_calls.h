#pragma once
// Where the console protocol server meets what serves its requests: the access checks of the
// console logins and the write session, the request handlers, and the report run of a
// QueryReport. Each call returns 0 when it has sent its reply (or passed its check), or the error
// number that the server answers with "Error:%X" before it closes the connection (a negative
// number closes it without a reply). The calls in force can be replaced (tests, and each part
// of the server once it is built). The defaults check the console logins, the write session and
// the change lock (console_login.h, console_session.h), limit the reports of the logins other
// than the administrator's (report_limits.h), serve Login, OpenSession and CloseSession and the
// engine's request handlers (one file per request family beside this one), and answer the
// report run as a request the server does not know (error 3).
//
// A handler gets the data of the request's first frame behind its code, which it may tokenize in
// place (NextToken); it reads further frames with ReadContinuationFrame and replies with
// SendFrame (console_connection.h). The calls run on the dispatch threads, several at once.

#include <cstdint>
#include <functional>
#include <span>

#include "include/console/report_params.h"
#include "include/console/schedule_entry.h"

namespace engine {

struct ConsoleConnection;

using ConsoleRequestHandler =
    std::function<int(ConsoleConnection& connection, std::span<std::uint8_t> data)>;

struct ConsoleRequestCalls {
    // Console login access.
    // Before every request with a code in 1..24: whether this peer may make it.
    std::function<int(ConsoleConnection& connection, std::uint16_t code)> CheckAccess;
    // Before a changing request: claims the change lock for the connection and checks the
    // write session.
    std::function<int(ConsoleConnection& connection, std::uint16_t code)> ClaimChange;
    // The connection is about to close: a change lock it holds is released.
    std::function<void(ConsoleConnection& connection)> ConnectionClosing;
    // Before a report runs: may change the parameters the login may not ask for, and tells the
    // login group the report runs under (preset to the administrator's).
    std::function<int(ConsoleConnection& connection, console::ReportParams* params,
                      std::uint32_t* login_group)>
        LimitReport;
    ConsoleRequestHandler Login;
    ConsoleRequestHandler OpenSession;
    ConsoleRequestHandler CloseSession;

    // Console requests.
    ConsoleRequestHandler GetRules;
    ConsoleRequestHandler AddRule;
    ConsoleRequestHandler SetRule;
    ConsoleRequestHandler DeleteRule;
    ConsoleRequestHandler GetNodeList;
    ConsoleRequestHandler GetScheduleCount;
    // The entry as the server has read it (header, parameters and every node id).
    std::function<int(ConsoleConnection& connection, console::ScheduleEntry& entry)> GetNextSchedule;
    std::function<int(ConsoleConnection& connection, console::ScheduleEntry& entry)> SaveSchedule;
    ConsoleRequestHandler DeleteSchedule;
    ConsoleRequestHandler GetCategories;
    ConsoleRequestHandler SetCategoryRatings;
    ConsoleRequestHandler GetUserGroups;
    ConsoleRequestHandler SetUserGroups;
    ConsoleRequestHandler SetNodeInfo;
    ConsoleRequestHandler GetAlertCount;
    ConsoleRequestHandler GetNextAlert;
    ConsoleRequestHandler SaveAlert;
    ConsoleRequestHandler GetBandwidth;
    ConsoleRequestHandler SetBandwidth;
    ConsoleRequestHandler ApplyRules;

    // Report runs: the report of a QueryReport, replying on the connection (its rows, its own
    // error replies and the closing empty frame).
    std::function<int(ConsoleConnection& connection, console::ReportParams& params,
                      std::uint32_t login_group)>
        RunReport;
};

ConsoleRequestCalls& ConsoleRequestSeam();
ConsoleRequestCalls DefaultConsoleRequestCalls();

// The handler of a request whose data the handler reads itself (every code but 1, 9 and 10);
// null for those and for codes outside 1..24.
ConsoleRequestHandler* RequestHandler(ConsoleRequestCalls& calls, std::uint16_t code);
const ConsoleRequestHandler* RequestHandler(const ConsoleRequestCalls& calls, std::uint16_t code);

}  // namespace engine
