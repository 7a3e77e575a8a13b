/*
 * Derives a template window's tool bar and grid permissions from one gform row. GformFlags::read
 * takes the flags from the current row. frameButtons turns off buttons and rights flag by flag,
 * applying queryform last. The grid's row operations are then computed from the buttons' final
 * state.
 */
#include "templates/common/frame_rules.h"

#include "platform/db/datasets/record_set.h"

namespace quorin {

GformFlags GformFlags::read(RecordSet& gform) {
  GformFlags flags;
  auto on = [&](const char* name) {
    // An inactive or empty dataset turns every flag off, including the show flags that default to
    // on, so all those buttons hide.
    if (!gform.active() || gform.isEmpty()) return false;
    const int col = gform.fieldIndex(QLatin1String(name));
    // Only exactly 1 sets a flag; 2 or -1 count as off.
    return col >= 0 && cellToInt(gform.cell(gform.currentRow(), col)) == 1;
  };
  flags.showadd = on("showadd");
  flags.showdel = on("showdel");
  flags.showsave = on("showsave");
  flags.showfind = on("showfind");
  flags.queryform = on("queryform");
  return flags;
}

GridOperations gridOperationsFor(bool addVisible, bool delVisible, bool saveVisible, bool editable) {
  // Only queryform clears editable, so a query form's grid allows no row operations.
  if (!editable) return {};
  using Op = GridOperation;
  if (addVisible && delVisible) return Op::Insert | Op::Update | Op::Delete | Op::Append;
  if (addVisible) return Op::Insert | Op::Update | Op::Append;
  if (delVisible) return Op::Update | Op::Delete;
  if (saveVisible) return Op::Update;
  // Nothing to add, delete or save: the grid keeps its default.
  return Op::Insert | Op::Update | Op::Delete | Op::Append;
}

FrameButtons frameButtons(const GformFlags& flags) {
  FrameButtons b;
  if (!flags.showadd) {
    b.addVisible = false;
    b.canadd = false;
  }
  if (!flags.showdel) {
    b.delVisible = false;
    b.candelete = false;
  }
  if (!flags.showsave) {
    // Cancel shows and works only together with save.
    b.saveVisible = b.cancelVisible = false;
    b.cansave = b.cancancel = false;
  }
  if (!flags.showfind) b.findVisible = false;
  // Applied after the show flags, so it overrides them whatever they say.
  if (flags.queryform) {
    b.addVisible = b.delVisible = b.cancelVisible = b.saveVisible = false;
    b.editable = false;
    b.canadd = b.candelete = b.cansave = b.cancancel = false;
  }
  // For example, showadd 0 and showdel 1 give Update and Delete.
  b.gridOperations = gridOperationsFor(b.addVisible, b.delVisible, b.saveVisible, b.editable);
  return b;
}

}  // namespace quorin
