// vradmin: the administration program. Its settings dialogs change the monitor's configuration in
// the Setup key and the engine's settings file; it starts and stops the monitor and shows its log.

#include "admin/windows/vra_app.h"

int main(int argc, char** argv) {
    admin::CVraApp app;
    return app.Run(argc, argv);
}
