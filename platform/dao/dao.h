#pragma once
// The Jet database layer on SQLite: include this for all of it.

#include "platform/dao/batch_clock.h"
#include "platform/dao/dao_error.h"
#include "platform/dao/dao_types.h"
#include "platform/dao/database.h"
#include "platform/dao/field.h"
#include "platform/dao/query_def.h"
#include "platform/dao/recordset.h"
#include "platform/dao/table_def.h"
#include "platform/dao/variant.h"
