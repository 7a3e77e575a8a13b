#pragma once
// Opening a form by type goes through this registry: the app registers one factory per
// template; the look-up dispatcher, link follower and menu call it, never a template.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>

namespace quorin {

class RecordSet;

// What an opener hands a new template window besides its form id and type.
struct FormRequest {
  bool returnMode = false;       // opened as a look-up window that returns a row
  // Look-up request (a return-mode window).
  QString fklist, seeklist, premissvalues, premissfields, efiltertext, typedtext, callerfield;
  bool frombutton = false;
  RecordSet* callerdataset = nullptr;
  RecordSet* callergfield = nullptr;
  void* callergrid = nullptr;    // the caller's grid (a widget), opaque to the engine
  int callerLevel = 0;
  // Link request (a window opened by the link follower): target field names and values,
  // position by position.
  QStringList linkFields;
  QStringList linkValues;
  bool openedByLink = false;
  int linkmode = 0;              // types 22 and 24: 1 runs the target's action at once, then closes
  bool refreshOrigin = false;    // type 22: re-read the originating window after running
  struct LinkSource {            // type 22: the window the link was followed from
    int formtype = 0;            // its form type (origformtype)
    RecordSet* header = nullptr;      // in-memory header and detail datasets
    RecordSet* detail = nullptr;
    RecordSet* headerData = nullptr;  // the database datasets behind them
    RecordSet* detailData = nullptr;
    RecordSet* thirdData = nullptr;
  } linkSource;
  QString doccode;               // documents: the code to show ("新单" for a new one)
  QObject* doclist = nullptr;    // documents: the document list that opened the window
  QObject* listFor = nullptr;    // document lists: the document whose 清单 opened the list;
                                 // it takes the new list as its own
};

class FormOpener {
 public:
  virtual ~FormOpener() = default;
  // True when a template for the type exists and a window was opened.
  virtual bool openForm(int formid, int formtype, const FormRequest& request) = 0;
  virtual bool hasTemplate(int formtype) const = 0;
};

}  // namespace quorin
