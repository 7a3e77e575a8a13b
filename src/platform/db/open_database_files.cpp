/*
 * Counts how often this process has opened each database file, keyed by canonical path in a
 * mutex-guarded map behind a function-local static. Opens and closes must come in pairs whose
 * paths canonicalize alike, and an entry goes when its count reaches zero. isOpenDatabaseFile
 * copies the keys under the lock, then compares the target with each key and its journal, log and
 * shared-memory companions by canonical name and, on Unix, by device and inode.
 */
#include "platform/db/open_database_files.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quorin {
namespace {

struct Registry {
  QMutex mutex;
  std::map<QString, int> files;  // canonical path -> times open
};

Registry& registry() {
  static Registry r;
  return r;
}

// The canonical form of a path whose last component need not exist yet.
QString canonicalForm(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  // For a file that does not exist only its folder is canonicalized, so a link in the folder still
  // resolves; with no existing folder the absolute path is merely cleaned.
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

// The same file under another name: only a link can do that.
bool sameExistingFile(const QString& a, const QString& b) {
#ifdef Q_OS_UNIX
  struct stat sa {}, sb {};
  // stat follows links, so equal device and inode mean one file; a companion that does not exist
  // fails stat and counts as no match.
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
  Q_UNUSED(a);
  Q_UNUSED(b);
  return false;
#endif
}

}  // namespace

void noteDatabaseFileOpened(const QString& path) {
  Registry& r = registry();
  const QString key = canonicalForm(path);
  QMutexLocker lock(&r.mutex);
  ++r.files[key];
}

void noteDatabaseFileClosed(const QString& path) {
  Registry& r = registry();
  const QString key = canonicalForm(path);
  QMutexLocker lock(&r.mutex);
  auto it = r.files.find(key);
  if (it != r.files.end() && --it->second <= 0) r.files.erase(it);
}

bool isOpenDatabaseFile(const QString& path) {
  if (path.isEmpty()) return false;
  const QString target = canonicalForm(path);
  QStringList open;
  {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    for (const auto& entry : r.files) open << entry.first;
  }
  static const char* const kCompanions[] = {"", "-wal", "-shm", "-journal"};
  for (const QString& file : open) {
    for (const char* suffix : kCompanions) {
      const QString companion = file + QLatin1String(suffix);
      if (target == companion || sameExistingFile(target, companion)) return true;
    }
  }
  return false;
}

QString openDatabaseFileRefusal(const QString& path) {
  return QStringLiteral("“%1”是本程序正在使用的数据库文件（或其日志文件），不能保存到它上面，也不能导入它。\n请另选一个文件。")
      .arg(QDir::toNativeSeparators(path));
}

}  // namespace quorin
