#pragma once
// The text of a request's result number as the administration program shows it. The numbers
// share one space: 0 to 7 are the errors the engine's console server answers, 11 to 21 the
// failures on the client's side, and numbers from 10000 up the Windows Sockets codes.
//
// The console keeps a table of its own: it words 7 and 10061 differently.

#include <string>

namespace admin {

std::string RequestErrorText(int result);

}  // namespace admin
