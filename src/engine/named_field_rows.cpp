/*
 * Builds the gfield query for one form, with the formid appended as a number and the rows ordered
 * by headflag, then statisid.
 */
#include "engine/named_field_rows.h"

namespace quorin {

QString namedFieldRowsSql(int formid) {
  return QStringLiteral(
             "select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as fieldname2, "
             "case when isnull(gridlength,0)=0 then 100 else gridlength*10 end as gridlength2 "
             "from gfield where formid=") +
         QString::number(formid) + QStringLiteral(" order by headflag,statisid ");
}

}  // namespace quorin
