#pragma once
// The statements of posting steps and posting checks, built from a configured template for
// each data row of a document.
//
// Template form: a column name between two "&" stands for that column's value in the row.
// The configured text is trusted, the row's values are not: a marker that fills a quoted
// literal ('&doccode&') becomes a bound text value, a bare marker a bound number (an empty
// value counts as 0; anything else that is not a number stops with a message naming the
// column), and a marker inside a longer literal gets its value with the quotes doubled. The
// statement is prepared once and run for every row with that row's values.
//
// Procedure form (the template holds a "!"): the words after the first name a catalogue
// procedure and its arguments; each argument is the row's column of that name (or the word
// itself), written as text or as a number by the type of the procedure's parameter.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace quorin {

class Field;
class RecordSet;

// A template that cannot be used with the data rows: the text is for the user.
class StepError : public std::runtime_error {
 public:
  explicit StepError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// How the three-level document reads its markers: a bare marker is the column's value as a
// floating-point number in general format with up to 15 significant digits (0.1+0.2 posts
// 0.3), and "&&" (an empty name) inserts nothing. The other documents keep the value as it is
// and refuse an empty name.
struct StepOptions {
  bool generalNumbers = false;
};

class StepStatement {
 public:
  // template: the configured text; rows: the data rows it will run over (for their columns).
  StepStatement(Connection& conn, const QString& sqlTemplate, RecordSet& rows, StepOptions options = {});
  StepStatement(const StepStatement&) = delete;
  StepStatement& operator=(const StepStatement&) = delete;

  bool isProcedure() const { return procedure_; }
  // Runs the statement for the row the data set's cursor is on (no result rows).
  void execute();
  // The same for a series of rows: a prepared statement on a server sends the runs without
  // waiting for each (the procedure and per-row text forms still run at once). Errors may
  // surface only at flushQueued(), which must follow the last row before anything else runs.
  void queue();
  void flushQueued();
  // Runs the statement as a query for the current row; appends the texts of the column
  // named resultColumn of every row it returns.
  void query(const QString& resultColumn, QStringList& out);
  // Runs the statement as a query for the current row into result (every column).
  void queryInto(RecordSet& result);
  // The statement text for the current row, as it would be run (procedure form, and for
  // messages and tests).
  QString textForCurrentRow();

  struct Marker {
    int column;      // in the data rows
    bool asNumber;   // bare marker
    QByteArray name; // parameter name with its ":"
    int index = 0;   // its position in the prepared statement; 0 when it has none
  };
  // The template with every marker a parameter (":m1" ...), and the markers, for a caller that
  // runs the statement over all rows at once (set_based_step.h). Empty text when the template
  // is no plain statement with parameters (procedure form, a marker inside a longer literal,
  // numbers in general format).
  QString parameterisedText() const {
    return procedure_ || literal_ || options_.generalNumbers ? QString() : prepared_;
  }
  const std::vector<Marker>& markers() const { return markers_; }

 private:
  void compileTemplate(const QString& text);
  void bindCurrentRow();
  QString procedureText();
  QString literalText();
  QString bareValue(const Field& f) const;

  Connection* conn_;
  RecordSet* rows_;
  QString template_;
  StepOptions options_;
  bool procedure_ = false;
  bool literal_ = false;          // a marker inside a longer literal: text per row
  QString prepared_;              // the template with markers as parameters
  std::vector<Marker> markers_;
  Statement statement_;
  // Procedure form
  QString procName_;
  QStringList procArgs_;
  std::vector<bool> argIsNumber_;
};

}  // namespace quorin
