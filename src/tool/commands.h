#pragma once
// The subcommands of quorin-tool: each a thin call into the libraries, returning the exit code.
#include <QStringList>

namespace quorin {
int runInitCommand(const QStringList& args);     // init FILE [--demo] [--force] [--admin-password TEXT]
int runSqlCommand(const QStringList& args);      // sql FILE STATEMENT
int runCapitalCommand(const QStringList& args);  // capital AMOUNT [--single]
int runNextCommand(const QStringList& args);     // next FILE COUNTER [FORMID]
int runPeriodCommand(const QStringList& args);   // period FILE open|end PERIODID [--user NAME]
int runFunctionCommand(const QStringList& args); // function FILE FORMID [FIELD=VALUE ...]
int runPrintCommand(const QStringList& args);    // print FILE FORMID FORMTYPE REPORTNAME [--doc DOCCODE] --pdf OUT
int runConfirmCommand(const QStringList& args);  // confirm FILE DOCCODE [--user CODE] [--yes]
int runCopyCommand(const QStringList& args);     // copy FILE postgresql://USER@HOST[:PORT]/NAME
int runBackupCommand(const QStringList& args);   // backup FILE OUT
int runRestoreCommand(const QStringList& args);  // restore BACKUP FILE [--replace]
int runCheckCommand(const QStringList& args);    // check FILE
int runImportCommand(const QStringList& args);   // import FILE FORMID SPREADSHEET [--sheet NAME] [--accepted-only]
int runExportCommand(const QStringList& args);   // export FILE FORMID OUT.xlsx|OUT.csv
}  // namespace quorin
