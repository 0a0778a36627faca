#pragma once
// How the engine tells its host about errors and a due database reset: through the host's
// StatusCallback, and always into the engine log too.

#include <string>

#include "include/vtldata/vtldata.h"

namespace engine {

// The callback reports go to; null: none registered (reports then only reach the log).
void RegisterStatusCallback(StatusCallback callback);
StatusCallback RegisteredStatusCallback();

// For NotifyFatal and NotifyError sets the stop event first; then calls the host's callback with
// the text ("Unknown Error" when it is empty) and the type; then writes the text to the engine
// log, whatever the callback did.
void NotifyHost(const std::string& text, int type);

// The text of a message identifier (at most 255 characters) reported to the host.
void ReportError(unsigned message_id, int type);

// The same (at most 511 characters), followed by a blank and message 15, which asks the user to
// delete the database files.
void ReportDatabaseFileError(unsigned message_id, int type);

}  // namespace engine
