// quorin-tool capital: an amount in Chinese capital numerals, as printed documents show it.
#include "engine/capital_amount.h"
#include "tool/commands.h"

#include <QLocale>
#include <cstdio>

namespace quorin {

// The --single flag may stand anywhere, and removeAll drops every copy of it. Exactly one other
// argument must remain: "12.5 --single" gives the single form of 12.5, while no amount or two
// amounts give usage and exit 2.
int runCapitalCommand(const QStringList& args) {
  const bool single = args.contains(QStringLiteral("--single"));
  QStringList rest = args;
  rest.removeAll(QStringLiteral("--single"));
  if (rest.size() != 1) {
    std::fputs("usage: quorin-tool capital AMOUNT [--single]\n", stderr);
    return 2;
  }
  bool ok = false;
  // The C locale reads the decimal point as "." on every system, after surrounding spaces are
  // trimmed.
  const double amount = QLocale::c().toDouble(rest[0].trimmed(), &ok);
  if (!ok) {
    std::fprintf(stderr, "not a number: %s\n", qPrintable(rest[0]));
    return 1;
  }
  const QString text = single ? capitalAmountSingle(amount) : capitalAmount(amount);
  // An empty result from either formatter is reported as a non-finite amount, with exit 1.
  if (text.isEmpty()) {
    std::fprintf(stderr, "not a finite amount: %s\n", qPrintable(rest[0]));
    return 1;
  }
  std::fputs(text.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

}  // namespace quorin
