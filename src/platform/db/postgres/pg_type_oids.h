#pragma once
// Type OIDs of the server's catalogue (pg_type.dat): fixed since the types were created, so
// results are read without asking the server for them.
#include <libpq-fe.h>

namespace quorin::pg_oid {

inline constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
                     kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
                     kTime = 1083, kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700;

}  // namespace quorin::pg_oid
