// vradmin: the administration program. Its settings dialogs change the monitor's configuration in
// the Setup key and the engine's settings file; it starts and stops the monitor and shows its log.

#include "admin/windows/vra_app.h"
#include "platform/fs/file_modes.h"

int main(int argc, char** argv) {
    // The settings and the log it writes are its owner's alone, as every program's.
    platform::fs::SetProgramUmask();
    admin::CVraApp app;
    return app.Run(argc, argv);
}
