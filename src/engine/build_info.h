#pragma once
// The program's version and build date: shown in the login window's caption and printed by
// --version of both programs.
#include <QString>

namespace quorin {

QString programVersion();
// The date this file was compiled, "yyyy-mm-dd".
QString buildDate();
// "Quorin进销存V<version>  （yyyy-mm-dd）"
QString loginCaption();
// "<program> <version> (built yyyy-mm-dd)", the answer to --version.
QString versionLine(const QString& program);
// Turns the compiler's "Mmm dd yyyy" into "yyyy-mm-dd" (empty when it is not that shape).
QString isoFromCompilerDate(const char* compilerDate);

}  // namespace quorin
