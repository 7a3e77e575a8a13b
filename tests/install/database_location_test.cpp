// Where the program looks for its database: --db, then db/ beside the program when that
// folder can be written, then the user's data folder of the desktop.
#include "app/database_location.h"
#include "app/program_identity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quorin {
namespace {

using Source = DatabaseLocation::Source;

// A program folder and a user data folder, both empty, in a temporary folder of their own.
struct Folders {
  Folders() {
    QDir(tmp.path()).mkpath(QStringLiteral("program"));
    program = tmp.filePath(QStringLiteral("program"));
    perUser = tmp.filePath(QStringLiteral("share/Quorin"));  // not made yet, as on a first start
  }
  QString besideFolder() const { return program + QStringLiteral("/db"); }
  QTemporaryDir tmp;
  QString program;
  QString perUser;
};

enum class Beside { None, Folder, FolderWithFile, ReadOnlyFolder, PlainFile };

struct LocationCase {
  const char* name;
  Beside beside;
  const char* dbArgument;  // relative names are taken from the folder the test runs in
  Source source;
};

class DatabaseLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(DatabaseLocationTest, ArgumentThenBesideTheProgramThenPerUser) {
  const LocationCase& c = GetParam();
  Folders f;
  switch (c.beside) {
    case Beside::None: break;
    case Beside::Folder: QDir().mkpath(f.besideFolder()); break;
    case Beside::FolderWithFile:
      QDir().mkpath(f.besideFolder());
      QFile(f.besideFolder() + QStringLiteral("/data2000.db")).open(QIODevice::WriteOnly);
      break;
    case Beside::ReadOnlyFolder:
      // The superuser writes everywhere: for it no folder is read-only.
      if (geteuid() == 0) GTEST_SKIP() << "running as root";
      QDir().mkpath(f.besideFolder());
      QFile::setPermissions(f.besideFolder(), QFile::ReadOwner | QFile::ExeOwner);
      break;
    case Beside::PlainFile: QFile(f.besideFolder()).open(QIODevice::WriteOnly); break;
  }
  const QString argument = QString::fromUtf8(c.dbArgument);
  const DatabaseLocation loc = locateDatabase(argument, f.program, f.perUser);

  EXPECT_EQ(loc.source, c.source);
  switch (c.source) {
    case Source::Argument: EXPECT_EQ(loc.path, QDir::current().absoluteFilePath(argument)); break;
    case Source::BesideProgram: EXPECT_EQ(loc.path, f.besideFolder() + QStringLiteral("/data2000.db")); break;
    case Source::PerUser: EXPECT_EQ(loc.path, f.perUser + QStringLiteral("/data2000.db")); break;
  }
  EXPECT_FALSE(QDir(f.perUser).exists()) << "finding the place creates nothing";
  QFile::setPermissions(f.besideFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseLocationTest,
    ::testing::Values(
        LocationCase{"ArgumentWinsOverBeside", Beside::FolderWithFile, "other/company.db", Source::Argument},
        LocationCase{"ArgumentOfAMissingFile", Beside::None, "nowhere/x.db", Source::Argument},
        LocationCase{"BesideWithDatabase", Beside::FolderWithFile, "", Source::BesideProgram},
        LocationCase{"BesideFolderStillEmpty", Beside::Folder, "", Source::BesideProgram},
        LocationCase{"NoFolderBeside", Beside::None, "", Source::PerUser},
        LocationCase{"ReadOnlyFolderBeside", Beside::ReadOnlyFolder, "", Source::PerUser},
        LocationCase{"FileNamedDbBeside", Beside::PlainFile, "", Source::PerUser}),
    [](const auto& info) { return std::string(info.param.name); });

// A server database is named by its URI, taken as it is: never made a path of this folder.
TEST(DatabaseLocation, AServerUriIsTakenAsGiven) {
  Folders f;
  QDir().mkpath(f.besideFolder());
  const QString uri = QStringLiteral("postgresql://clerk@db.example:5433/shop");
  const DatabaseLocation loc = locateDatabase(uri, f.program, f.perUser);
  EXPECT_EQ(loc.source, Source::Argument);
  EXPECT_EQ(loc.path, uri);
  EXPECT_EQ(databaseCaption(uri), QStringLiteral("数据库服务器：") + uri);
  // The login window shows the caption: a password given in the URI is not shown with it.
  EXPECT_EQ(databaseCaption(QStringLiteral("POSTGRESQL://clerk:s3cret@db.example/shop")),
            QStringLiteral("数据库服务器：POSTGRESQL://clerk:***@db.example/shop"));
}

// The file store's folder follows the database, never the program: beside a database file
// (wherever --db or the first start put it), in the user's data folder for a server.
TEST(StoredFilesFolder, BesideTheDatabaseFileOrInTheUsersDataFolder) {
  Folders f;
  const QString perUser = f.perUser;
  EXPECT_EQ(storedFilesFolder(f.tmp.filePath(QStringLiteral("shop/data2000.db")), perUser),
            f.tmp.filePath(QStringLiteral("shop/file")));
  EXPECT_EQ(storedFilesFolder(f.besideFolder() + QStringLiteral("/data2000.db"), perUser),
            f.besideFolder() + QStringLiteral("/file"));
  EXPECT_EQ(storedFilesFolder(QStringLiteral("postgresql://clerk@db.example:5433/shop"), perUser),
            perUser + QStringLiteral("/file"));
}

// The per-user place is the desktop's data folder named after the program.
TEST(PerUserDataDir, IsTheProgramsFolderInTheUsersDataHome) {
  QTemporaryDir home;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  setProgramIdentity(*qApp);
  const QString dir = perUserDataDir();
  if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", saved);

  EXPECT_EQ(dir, home.path() + QStringLiteral("/Quorin"));
  const DatabaseLocation loc = locateDatabase(QString(), home.filePath(QStringLiteral("bin")), dir);
  EXPECT_EQ(loc.path, home.path() + QStringLiteral("/Quorin/data2000.db"));
}

}  // namespace
}  // namespace quorin
