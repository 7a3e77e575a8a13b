/*
 * Remembers which header fields the user has typed into since their value last settled, and calls
 * back once the keyboard leaves such a field. One watch object, owned by the panel, collects the
 * line edit and field link of each plain edit and look-up box. A keystroke marks the field. A
 * field change not written by the control's own link clears the mark, and so does a fresh record.
 * A focus-out that finds the mark removes it and fires the callback.
 */
#include "templates/common/header_exit.h"

#include "platform/db/datasets/record_set.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"
#include "templates/common/header_panel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QSet>
#include <QLineEdit>

namespace quorin {

namespace {

// Watches the line edits of the panel's typed controls; one per panel.
class HeaderExitWatch : public QObject {
 public:
  HeaderExitWatch(HeaderPanel& panel, RecordSet& header, std::function<void(const QString&)> onExit)
      : QObject(&panel), onExit_(std::move(onExit)) {
    for (const HeaderRow& row : panel.rows()) {
      QWidget* control = panel.controlFor(row.fieldid);
      QLineEdit* edit = qobject_cast<DbEdit*>(control);
      FieldLink* link = nullptr;
      if (auto* plain = qobject_cast<DbEdit*>(control)) link = plain->link();
      // A look-up box is watched through its inner line edit and bound through its own link. Other
      // control kinds end with no edit or link and are skipped below.
      if (auto* lookup = qobject_cast<DbLookupCombo*>(control)) {
        edit = lookup->lineEdit();
        link = lookup->link();
      }
      if (edit == nullptr || link == nullptr) continue;
      const QString fieldid = row.fieldid;
      edits_.insert(edit, fieldid);
      // The keys are lower-cased so that the record's field names match whatever case they arrive
      // in.
      links_.insert(fieldid.toLower(), link);
      edit->installEventFilter(this);
      connect(edit, &QLineEdit::textEdited, this, [this, fieldid] { changed_.insert(fieldid.toLower()); });
    }
    // A value written by anything but the user's typing settles the field.
    connect(&header, &RecordSet::fieldChanged, this, [this](const QString& name) {
      FieldLink* link = links_.value(name.toLower());
      // While the link is writing, the change comes from the user's typing and the mark stays. Any
      // other writer, such as a look-up or a formula, settles the field.
      if (link != nullptr && !link->writing()) changed_.remove(name.toLower());
    });
    for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterScroll, &RecordSet::afterInsert,
                        &RecordSet::afterCancel, &RecordSet::dataReset})
      connect(&header, signal, this, [this] { changed_.clear(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      const QString fieldid = edits_.value(watched);
      // remove() is true only for a marked field. So each run of typing gives at most one
      // callback, and a focus-out with nothing typed gives none.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !fieldid.isEmpty() &&
          changed_.remove(fieldid.toLower()))
        onExit_(fieldid);
    }
    // Returning false never consumes the event: the edit still gets its focus-out.
    return false;
  }

 private:
  std::function<void(const QString&)> onExit_;
  QHash<QObject*, QString> edits_;
  QHash<QString, FieldLink*> links_;
  QSet<QString> changed_;
};

}  // namespace

void hookHeaderExit(HeaderPanel& panel, RecordSet& header, std::function<void(const QString& fieldid)> onExit) {
  // The watch is parented to the panel and lives as long as the panel does. Nothing else holds it.
  new HeaderExitWatch(panel, header, std::move(onExit));
}

}  // namespace quorin
