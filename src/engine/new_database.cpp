#include "engine/new_database.h"

#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/password_hash.h"

#include <QFile>

namespace quorin {

void createDatabase(const QString& path, DatabaseContent content, const QString& adminPassword) {
  // Claiming the name first means a file that appears meanwhile is never written over; an
  // empty file is a valid empty SQLite database.
  QFile claim(path);
  if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (claim.exists()) throw DbError(QStringLiteral("数据库文件已存在：") + path);
    throw DbError(QStringLiteral("无法创建数据库文件：") + path + QStringLiteral("（") +
                  claim.errorString() + QStringLiteral("）"));
  }
  claim.close();
  try {
    Connection conn;
    conn.open(path, Connection::OpenMode::ReadWrite);
    conn.beginTrans();
    conn.executeScript(assetText(QStringLiteral("schema.sql")));
    if (content == DatabaseContent::Demo) {
      for (const QString& name : assetNames(QStringLiteral("demo/"))) conn.executeScript(assetText(name));
    }
    // Every user the scripts made (the administrator, the demo's users) gets the given password.
    conn.execute(QStringLiteral("update _sysuser set psword=:h where psword=''"),
                 {{QStringLiteral("h"), hashPassword(adminPassword)}});
    conn.commitTrans();
  } catch (...) {
    // Only the file made here goes: it holds nothing but the failed attempt.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    throw;
  }
}

}  // namespace quorin
