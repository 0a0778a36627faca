// vtlsvc: the service host of the engine, linked against libVtlData.so. Takes no arguments.

#include "include/vtldata/vtldata.h"
#include "platform/fs/file_modes.h"
#include "service/service_host.h"

int main() {
    platform::fs::SetProgramUmask();
    service::HostHooks hooks;
    hooks.init = &VtlServInit;
    hooks.cleanup = &QsnVtlDataCleanup;
    service::InstallHostHooks(std::move(hooks));
    return service::RunServiceProgram();
}
