#include "engine/new_database.h"

#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "platform/db/server_database.h"
#include "platform/db/password_hash.h"
#include "platform/db/sql/schema_script.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace quorin {

namespace {

// The schema, the demo when asked and the users' password, on an open connection: one transaction.
void fillDatabase(Connection& conn, DatabaseContent content, const QString& adminPassword) {
  conn.beginTrans();
  try {
    prepareServerDatabase(conn);
    applySchemaScript(conn, assetText(QStringLiteral("schema.sql")));
    if (content == DatabaseContent::Demo) {
      for (const QString& name : assetNames(QStringLiteral("demo/"))) applySchemaScript(conn, assetText(name));
    }
    // Every user the scripts made (the administrator, the demo's users) gets the given password.
    conn.execute(QStringLiteral("update _sysuser set psword=:h where psword=''"),
                 {{QStringLiteral("h"), hashPassword(adminPassword)}});
    conn.commitTrans();
  } catch (...) {
    conn.rollbackTrans();
    throw;
  }
}

// A server database is made by its administrator; what we fill must hold no table yet.
void createServerDatabase(const QString& uri, DatabaseContent content, const QString& adminPassword) {
  Connection conn;
  conn.open(uri, Connection::OpenMode::ReadWrite);
  const qint64 tables = serverTableCount(conn);
  if (tables > 0)
    throw DbError(QStringLiteral("数据库不是空的（已有 %1 个表）：").arg(tables) + maskedAddress(uri));
  fillDatabase(conn, content, adminPassword);
}

}  // namespace

qint64 serverTableCount(Connection& conn) {
  return conn.scalar(QStringLiteral("select count(*) from pg_tables where schemaname = current_schema()")).toLongLong();
}

bool isServerUri(const QString& path) { return isServerLocation(path); }

void removeDatabaseFiles(const QString& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

void createDatabase(const QString& path, DatabaseContent content, const QString& adminPassword) {
  if (isServerUri(path)) {
    createServerDatabase(path, content, adminPassword);
    return;
  }
  if (QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库文件已存在：") + path);
  // The database is made under a passing name beside the final one and renamed into place when
  // complete: a process killed meanwhile leaves no half-made file under the real name.
  QTemporaryFile claim(path + QStringLiteral(".creating-XXXXXX"));
  claim.setAutoRemove(false);
  if (!claim.open())
    throw DbError(QStringLiteral("无法创建数据库文件：") + path + QStringLiteral("（") + claim.errorString() +
                  QStringLiteral("）"));
  const QString building = claim.fileName();
  claim.close();
  try {
    Connection conn;
    conn.open(building, Connection::OpenMode::ReadWrite);
    fillDatabase(conn, content, adminPassword);
  } catch (...) {
    removeDatabaseFiles(building);
    throw;
  }
  // Never over a file that appeared meanwhile: the rename refuses an existing name.
  QFile built(building);
  if (!built.rename(path)) {
    const QString reason = built.errorString();
    removeDatabaseFiles(building);
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库文件已存在：") + path);
    throw DbError(QStringLiteral("无法创建数据库文件：") + path + QStringLiteral("（") + reason + QStringLiteral("）"));
  }
}

}  // namespace quorin
