#pragma once
// What the shared form routines need from the main window: the connection, its scratch query
// AQ_init, the current user, the user port and the form opener. The main window owns one;
// every template window reaches the shared routines through it.
#include "engine/form_opener.h"
#include "engine/user_port.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/query.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorin {

class FormulaRunner;
class StatementCache;

// Fields being computed by a chain of formulas right now (see formulas.h): a formula whose
// target is already on the chain is not computed again, so cyclic formulas end. Chains are a
// few fields deep: a list beats a hash.
class FormulaChain {
 public:
  bool contains(const RecordSet* rs, const QString& field) const;
  bool add(const RecordSet* rs, const QString& field);  // false when already on the chain
  void remove(const RecordSet* rs, const QString& field);
  bool isEmpty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<const RecordSet*, QString>> entries_;
};

class EngineContext {
 public:
  EngineContext(Connection& connection, UserPort& port, FormOpener* opener = nullptr);
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  Connection& connection() const { return *connection_; }
  Query& scratch() { return *scratch_; }  // AQ_init
  UserPort& port() const { return *port_; }
  FormOpener* formOpener() const { return opener_; }
  void setFormOpener(FormOpener* opener) { opener_ = opener; }

  void setCurrentUser(const QString& usercode, const QString& username);
  const QString& curusercode() const { return curusercode_; }
  const QString& curusername() const { return curusername_; }

  // The clock behind "@day", "@date" and the like; tests fix it.
  QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  // Date texts in the program's short date format, and date plus time.
  QString todayText() const;
  QString nowText() const;

  FormulaChain& formulaChain() { return formulaChain_; }
  // Runs single-value formulas, keeping their prepared statements.
  FormulaRunner& formulaRunner() { return *formulaRunner_; }
  // Statements of fixed text run again and again (counters).
  StatementCache& statements() { return *statements_; }

 private:
  Connection* connection_;
  UserPort* port_;
  FormOpener* opener_;
  std::unique_ptr<Query> scratch_;
  QString curusercode_;
  QString curusername_;
  std::function<QDateTime()> clock_;
  FormulaChain formulaChain_;
  std::unique_ptr<FormulaRunner> formulaRunner_;
  std::unique_ptr<StatementCache> statements_;
};

}  // namespace quorin
