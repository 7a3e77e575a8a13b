#pragma once
// Per-user access rules: the detail rows a user may see of a form, narrowed per field by
// value prefixes. A field of the form marked gfield.blcheckauth 1 is subject to the rules; the
// view vsysuseraccessdetail (usercode, formid, fieldid, modfvalues) gives, per user, form and
// field, a ";"-separated list of prefixes the field's value must begin with. Every prefix of a
// row must match (several only agree when nested); a row with no prefixes at all lets the
// user see nothing of the form; a field without a row for the user is not narrowed.
//
// Prefixes are configured values but are treated as user values: each enters the statement
// through the quoting routine, so a quote in a prefix narrows instead of changing the SQL.
#include <QString>

namespace quorin {

class Connection;

// The conditions to append to the form's detail statement for this user, each beginning with
// " and ": " and fieldid like 'v%'" per prefix v, or " and 1=2 " for an empty list. Empty
// text when nothing narrows. Throws DbError when the rules cannot be read.
QString accessConditions(Connection& connection, int formid, const QString& usercode);

// The statement reading the rules (the user code quoted): formid, fieldid, modfvalues of every
// field subject to the rules that has a row for the user.
QString accessRuleSql(int formid, const QString& usercode);

}  // namespace quorin
