#pragma once
// What the gform flags make of a template window's tool bar and grid: which buttons show,
// what the window may do, and which row operations its grid allows.
#include "platform/ui/grid_column.h"

namespace quorin {

class RecordSet;

// The flags of a gform row; 1 is on, any other value (or a missing column) is off.
struct GformFlags {
  bool showadd = true;
  bool showdel = true;
  bool showsave = true;
  bool showfind = true;
  bool queryform = false;

  // The current row of a "select * from gform" dataset; an empty dataset gives all off.
  static GformFlags read(RecordSet& gform);
};

struct FrameButtons {
  bool addVisible = true;
  bool delVisible = true;
  bool saveVisible = true;
  bool cancelVisible = true;
  bool findVisible = true;
  bool editable = true;
  bool canadd = true;
  bool candelete = true;
  bool cansave = true;
  bool cancancel = true;
  GridOperations gridOperations;
};

FrameButtons frameButtons(const GformFlags& flags);

// The grid's row operations from the buttons' final visibility; a read-only form allows none.
GridOperations gridOperationsFor(bool addVisible, bool delVisible, bool saveVisible, bool editable);

}  // namespace quorin
