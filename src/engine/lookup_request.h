#pragma once
// Field look-up (control kind 3) and return: what the look-up window is asked for, and how
// the returned row is copied back into the calling row.
//
// A look-up field's gfield row names the look-up form (ft, FTFormType, ftformtype), the
// fields copied back (fK -> seekgroupid), the calling fields whose values restrict the
// look-up (spremissfield -> dpremissfield) and an extra condition with "&field&"
// placeholders (efilter).
#include "engine/form_opener.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorin {

class RecordSet;
class UserPort;

// The calling form's datasets, as far as its structure (1, 2, 3) has them, and the level
// (0 master, 1 detail, 2 third) of the calling field.
struct CallerDatasets {
  RecordSet* master = nullptr;
  RecordSet* detail = nullptr;
  RecordSet* third = nullptr;
  int structure = 1;
  int level = 0;
  std::vector<RecordSet*> inOrder() const;  // master, detail, third as the structure has them
  RecordSet* target() const;                // the dataset of the level
};

// The calling row's values of the ";"-separated names, joined with ";": a name no dataset has
// is taken as a literal value.
QString premiseText(const QString& spremissfield, const CallerDatasets& caller);

// efilter with its placeholders replaced by the calling row's values. A name no dataset has
// shows the structure's message ("单表结构自定义条件设置错误", "主从结构自定义条件设置错误",
// "三表结构自定义条件设置错误") and gives nothing; so does a bare placeholder whose value is
// not a number.
std::optional<QString> expandedFilter(const QString& efilter, const CallerDatasets& caller,
                                      UserPort& port);

// What the ellipsis button (or Enter) of a field asks for.
struct LookupPlan {
  int controlKind = 0;         // 3: look-up window, 7: free-text dialog, other: nothing
  RecordSet* target = nullptr; // the calling dataset that receives the values
  QString fieldid;
  QString typedtext;           // the field's current text
  int templateType = 1;        // FTFormType, 0 taken as 1: which template opens
  int formid = 0;              // ft
  int formtype = 0;            // ftformtype: the form type handed to the window
  FormRequest request;         // for kind 3
};

// Steps before opening of the look-up dispatcher: finds the field's gfield row and control
// kind, the premise text and the expanded filter. Nothing (after a message) when the field
// has no gfield row ("窗体调用时候，查找不到字段") or the filter cannot be expanded.
std::optional<LookupPlan> prepareLookup(const CallerDatasets& caller, RecordSet& gfield,
                                        const QString& fieldid, bool editable, bool frombutton,
                                        void* callergrid, UserPort& port);

// Return of a single picked row: for each position, a floating-point target takes the
// source's number, any other its text.
void returnSingleRow(RecordSet& source, RecordSet& caller, const QString& fK,
                     const QString& seekgroupid);
// Return of several picked rows (bookmarks of the source in selection order): the current
// caller row takes the first, a new caller row is appended for each further one; every
// source field's text goes into its target.
void returnSelectedRows(RecordSet& source, RecordSet& caller, const QString& fK,
                        const QString& seekgroupid, const std::vector<int>& bookmarks);

}  // namespace quorin
