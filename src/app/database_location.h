#pragma once
// Where the program finds its database when it starts:
//   1. the file or PostgreSQL URI (postgresql://USER@HOST[:PORT]/NAME) given with --db;
//   2. else db/data2000.db beside the program, when that folder exists and is writable (the
//      portable layout: a build folder, a copy on a USB stick);
//   3. else data2000.db in the user's data folder of the desktop
//      (QStandardPaths::AppDataLocation, e.g. ~/.local/share/Quorin/).
// Only the file name is decided here; whether the file is there yet is the caller's question.
#include <QString>

namespace quorin {

struct DatabaseLocation {
  enum class Source { Argument, BesideProgram, PerUser };
  QString path;  // absolute, or the server's URI as given
  Source source;
};

// dbArgument: the value of --db, empty when not given (relative names follow the current
// directory). programDir: the folder of the running program. perUserDir: the user's data
// folder for the program (it need not exist yet).
DatabaseLocation locateDatabase(const QString& dbArgument, const QString& programDir,
                                const QString& perUserDir);

// How the login window names the database it will open: the file, or the server's database.
QString databaseCaption(const QString& location);

// The user's data folder for the program: QStandardPaths::AppDataLocation.
QString perUserDataDir();

// Where the file store writes the stored files it opens: the folder "file" beside a database
// file, or in perUserDir for a server database (location as Connection::path() gives it).
QString storedFilesFolder(const QString& location, const QString& perUserDir);

// The name of the database file in either folder.
inline constexpr const char* kDatabaseFileName = "data2000.db";

}  // namespace quorin
