#pragma once
// Stored procedures and table-valued functions of the database, kept as rows of
// _sysprocedure (name, kind 'P' or 'F', body) and _sysprocparam (ordered parameters).
// `exec name args`, function calls in FROM and INFORMATION_SCHEMA.PARAMETERS are served from it.
#include "platform/db/sql/sql_translator.h"
#include <QHash>
#include <QString>


namespace quorin {

class Connection;

class ProcedureCatalog : public ProcedureLookup {
 public:
  void load(Connection& conn);  // tables missing: an empty catalogue
  const ProcedureDef* findProcedure(const QString& name) const override;
  int size() const { return int(byName_.size()); }

  // The name without a trailing ";1", lower-cased: the catalogue's key.
  static QString keyOf(const QString& name);

 private:
  QHash<QString, ProcedureDef> byName_;
};

}  // namespace quorin
