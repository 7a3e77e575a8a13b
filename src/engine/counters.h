#pragma once
// Numbers that must be unique across all users, drawn from counters kept in the database.
// Each value is drawn by one statement that increments the stored counter and returns the
// new value, so two clients can never read the same value.
#include <QString>

namespace quorin {

class EngineContext;

QString getrowid(EngineContext& ctx);   // counter "rowid": identifiers of new rows
QString gettreeid(EngineContext& ctx);  // counter "treeid": identifiers of tree nodes
QString gettable(EngineContext& ctx);   // counter "temp": numbers of temporary work tables
// Any named counter of _sysParameters; DbError when it has no row.
QString drawCounter(EngineContext& ctx, const QString& nodename);

// The next document code of a form: codeflag, zeros, running number, 10 bytes in all when
// prefix and number are shorter (a Chinese character of the prefix counts 2). DbError when
// the form has no gdoctype row.
QString newdoccode(EngineContext& ctx, int formid);
// The code built from a prefix and a running number, as newdoccode writes it.
QString composeDocCode(const QString& codeflag, qint64 number);

// Row identifiers drawn by the database's own procedure "GetXXXX;1". Document codes have one
// way only, newdoccode; the catalogue's "sp_newdoccode;1" draws from the same counter.
QString rowidproc(EngineContext& ctx);

}  // namespace quorin
