// The engine library's exports for its hosts. No exception leaves them: a failure becomes the
// export's failure result.

#include "engine/core/db_time.h"
#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/core/engine_settings.h"
#include "engine/core/db_password.h"
#include "include/vtldata/vtldata.h"

namespace {

// The library's load. A constructor cannot refuse the load: a failed one makes every export
// fail instead.
__attribute__((constructor)) void LoadVtlData() {
    try {
        engine::LoadEngine();
    } catch (...) {
    }
}

}  // namespace

VTLDATA_EXPORT int32_t VtlServInit(StatusCallback callback) {
    try {
        return engine::ServeInit(callback);
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnVtlDataInit(EngineInitBlock* block) {
    try {
        return engine::StartEngine(block);
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT void QsnVtlDataCleanup(void) {
    try {
        engine::StopEngine();
    } catch (...) {
    }
}

VTLDATA_EXPORT int32_t QsnIsCorrectDBPassword(const char* password) {
    try {
        return engine::IsCorrectDBPassword(password) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT DBTime QSN_DB_TIMESTAMP(DBTime t) {
    return engine::SliceStart(t, engine::Settings().DBTimeInterval);
}

VTLDATA_EXPORT DBTime QSN_DB_TIMEDURATION(DBTime t) {
    return engine::SliceDuration(t, engine::Settings().DBTimeInterval);
}
