#pragma once
// Tsavequey: the modal dialog that stores the query panel's conditions under a name of the
// current user for one form. A new name gets its _sysquery row at once; every condition row
// then takes the owner, form and name and the conditions' pending changes are written to
// _sysquerydetail. Rows loaded from another name are rewritten under the new one, and
// conditions saved under a name that exists are added to it.
//
// Everything is written by the client datasets with bound values: no typed name or value
// ever becomes part of a statement's text.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorin {

class ClientDataset;
class EngineContext;

class Tsavequey : public QDialog {
  Q_OBJECT
 public:
  Tsavequey(EngineContext& engine, int formid, int formtype, ClientDataset& conditions,
            ClientDataset& savedNames, QWidget* parent = nullptr);
  ~Tsavequey() override;

  static QString caption() { return QStringLiteral("保存查询格式"); }
  // The longest name _sysquery keeps, and the longest condition value _sysquerydetail keeps
  // when the working copy does not say.
  static constexpr int kNameLength = 20;
  static constexpr int kValueLength = 50;
  static QString nameTooLongText();
  static QString valueTooLongText(const QString& fieldname, int limit);

  void Button1Click();  // 确定: save under the typed name and close
  void Button2Click();  // 取消: close without change

  // The work of 确定 for a given name. False (after telling the user, the dialog open)
  // when the name or a condition value is longer than its column (nothing is written), or
  // when the database refused a row (the refused rows stay pending).
  bool saveAs(const QString& name);
  // The condition row whose value was too long at the last saveAs; -1 when none.
  int overlongRow() const { return overlongRow_; }

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;

 private:
  bool apply(ClientDataset& dataset);
  // The first condition row whose value is longer than its column (the user is told); -1.
  int overlongValueRow();

  EngineContext& engine_;
  int formid_;
  int formtype_;
  ClientDataset& conditions_;
  ClientDataset& savedNames_;
  int overlongRow_ = -1;
};

}  // namespace quorin
