#pragma once
// Following a link (linkClick): a _sysfunclink row names a target form and which values of
// the originating window's current row it receives. The follower builds the value list,
// decides the return switch and opens the target through the form opener; the target turns
// the pairs into conditions or fills them in (link_conditions.h).
#include "engine/form_opener.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorin {

class EngineContext;
class RecordSet;

// The window a link is followed from.
struct LinkOrigin {
  int formid = 0;
  bool editable = true;             // the form is not query-only: a target may return into it
  RecordSet* header = nullptr;      // in-memory header dataset (client_hdtable)
  RecordSet* detail = nullptr;      // in-memory detail dataset; none in single-table windows
  RecordSet* headerData = nullptr;  // the database datasets behind the window
  RecordSet* detailData = nullptr;
  RecordSet* thirdData = nullptr;   // three-level documents only
  void* grid = nullptr;             // the originating grid, opaque to the engine
  int returnSource = 1;             // where a return lands: 1 header, 2 detail (documents)
};

// What following a link row opens.
struct LinkTarget {
  int formid = 0;
  int formtype = 0;
  FormRequest request;
};

// The form types a link can open.
bool isLinkTargetType(int linkformtype);

// The values of origfields ("@day", "@user", "@formid", field names, literals), one per item,
// position by position. Kept as a list: a value holding ";" stays one value.
QStringList linkValues(const EngineContext& ctx, const QString& origfields, int origformtype,
                       int origformid, RecordSet* header, RecordSet* detail);

// The target of the link row the dataset is positioned on; nothing for a link type no
// template serves, an empty link dataset, or a target form id that is not a whole number.
std::optional<LinkTarget> linkTarget(const EngineContext& ctx, RecordSet& linkRow,
                                     const LinkOrigin& origin);

// Opens that target through the context's form opener. True when a window opened; a
// target type whose template is not available opens nothing.
bool linkClick(EngineContext& ctx, RecordSet& linkRow, const LinkOrigin& origin);

}  // namespace quorin
