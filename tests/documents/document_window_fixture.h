/*
 * Sets up document and list windows the way the program opens them and drives them like a user
 * would. The constructor registers one factory for template type 5 and one shared by list types 9,
 * 15 and 17. Each factory builds the window over the shared services, records it, calls setForm
 * and then Init. The open helpers go through the registry and activate what comes back. The click
 * and typing helpers press the real tool buttons and keys, and end each entry with Tab. Windows
 * are held through QPointer, so teardown deletes only those still alive.
 */
#pragma once
// Document windows and lists over the document business, opened through a form registry as
// the program opens them and driven by clicks and keys on the offscreen platform.
#include "documents_fixture.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/record_set_model.h"
#include "templates/common/header_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace quorin::test {

class DocumentWindowTest : public DocumentTest {
 protected:
  // The services must point at the engine and shell before any factory runs, because every window
  // is constructed from them.
  DocumentWindowTest() {
    services.engine = &engine;
    services.shell = &shell;
    // Form type 5 is passed to setForm as a literal, whatever the call carried; setForm must come
    // before Init.
    registry.registerTemplate(5, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype05(services);
      documents << w;
      w->setForm(call.formid, 5, call.request);
      w->Init();
      return w;
    });
    // One factory serves three list types, so call.formtype is passed through and the list knows
    // which of 9, 15 or 17 it is.
    registry.registerTemplate({9, 15, 17}, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype09(services);
      lists << w;
      w->setForm(call.formid, call.formtype, call.request);
      w->Init();
      return w;
    });
  }
  // A window a test already deleted reads as null through its QPointer, and deleting null does
  // nothing. Flushing DeferredDelete destroys objects queued with deleteLater while the base
  // fixture still exists.
  ~DocumentWindowTest() override {
    // Clears a hook a test may have installed, so it does not carry into the next test.
    CheckpostReview::showHook() = nullptr;
    for (const QPointer<Ttype05>& w : documents) delete w.data();
    for (const QPointer<Ttype09>& w : lists) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  Ttype05* openDocument(int formid, const QString& code = QString()) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = 5;
    call.request.doccode = code;
    // qobject_cast yields null when the registry returns nothing or a different window type; only
    // a real document is activated.
    auto* w = qobject_cast<Ttype05*>(registry.open(call));
    if (w) activate(w);
    return w;
  }
  Ttype09* openList(int formid) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = 9;
    auto* w = qobject_cast<Ttype09*>(registry.open(call));
    if (w) activate(w);
    return w;
  }
  // The wait's result is discarded, so a window that never becomes active does not fail the test
  // by itself.
  static void activate(QWidget* w) {
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    QApplication::processEvents();
  }
  // Clicks the tool button bound to the action, not the action itself, so the press takes the same
  // path as a mouse. The ASSERT returns only from this helper.
  static void click(TemplateFrame* w, QAction* button) {
    QToolButton* b = w->toolButton(button);
    ASSERT_NE(b, nullptr) << button->text().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Types into a header control (an edit) and leaves it with Tab.
  static void typeHeader(Ttype05* w, const char* field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(w->Panel3->controlFor(QLatin1String(field)));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    // Selecting all first makes the typed text replace the old value instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  static void focusCell(Ttype05* w, int row, const char* field) {
    GridColumn* c = w->dbg1->columnByFieldName(QLatin1String(field));
    ASSERT_NE(c, nullptr) << field;
    QTableView* view = w->dbg1->tableView();
    view->setFocus();
    view->setCurrentIndex(w->dbg1->model()->index(row, w->dbg1->columnIndex(c)));
    QApplication::processEvents();
  }
  static void typeCell(Ttype05* w, int row, const char* field, const QString& text) {
    focusCell(w, row, field);
    for (QChar ch : text) {
      // The focus widget is fetched again for each key, because a key may open a cell editor that
      // takes focus away from the table view.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w->dbg1->tableView();
      QTest::keyClick(target, ch.toLatin1());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w->dbg1->tableView();
    QTest::keyClick(target, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // A new document of form 501 with one line: store S1, M1 x qty at price.
  void enterLine(Ttype05* w, int row, const QString& mat, const QString& qty, const QString& price) {
    // 增加 adds the new line that the following cells are typed into.
    click(w, w->BT_ADD);
    typeCell(w, row, "matcode", mat);
    typeCell(w, row, "digit", qty);
    typeCell(w, row, "price", price);
  }

  // Every window the factories build shares this shell and these services.
  DocumentShell shell;
  FrameServices services;
  // Every document and list window the factories make, in creation order; tests read the newest
  // with last().
  QList<QPointer<Ttype05>> documents;
  QList<QPointer<Ttype09>> lists;
};

}  // namespace quorin::test
