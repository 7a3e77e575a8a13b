#pragma once
// The look-up fields of a list (control kind 3) during an import: a value must name a row of
// the look-up form's table that the look-up window would offer (its premise and extra
// condition hold), and that row's fields are copied back as picking it would. A value that
// names no row is an error, never a new row. Answers are kept per value, so a column that
// repeats a few codes costs a few statements.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorin {

class EngineContext;
class GfieldRows;
class RecordSet;

class ImportLookups {
 public:
  // The look-up fields among the gfield rows with the headflag.
  ImportLookups(EngineContext& ctx, RecordSet& gfield, RecordSet& target, int headflag = 0);
  ~ImportLookups();

  bool isLookup(const QString& fieldid) const;
  // Checks the target's current row's value of fieldid and copies the picked row's fields
  // into it. Empty when fine (or the field is empty); else the reason.
  QString apply(const QString& fieldid);

 private:
  struct Lookup;
  EngineContext& ctx_;
  RecordSet& target_;
  std::vector<std::unique_ptr<Lookup>> lookups_;
  QHash<QString, Lookup*> byField_;  // lower-case fieldid
};

}  // namespace quorin
