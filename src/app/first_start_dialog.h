#pragma once
// Shown before the login when the program's database is not there yet: the user creates an
// empty company database or the demo business at that place, or picks an existing database
// file for this run. Nothing is created unless the user clicks one of the two create buttons.
#include <QDialog>

class QCommandLinkButton;
class QLabel;
class QPushButton;

namespace quorin {

class UserPort;

class FirstStartDialog : public QDialog {
  Q_OBJECT
 public:
  // newDatabasePath: where a new database is created (its folder is made when needed).
  FirstStartDialog(const QString& newDatabasePath, UserPort& port, QWidget* parent = nullptr);

  QLabel* LB_place = nullptr;              // the place a new database goes
  QCommandLinkButton* BT_empty = nullptr;  // a new database with the system tables only
  QCommandLinkButton* BT_demo = nullptr;   // a new database with the demo business
  QCommandLinkButton* BT_open = nullptr;   // an existing database file
  QPushButton* BT_exit = nullptr;

  // The database to log in to once the dialog was accepted; empty otherwise.
  QString databasePath() const { return chosen_; }

 private:
  void create(bool demo);
  void openExisting();

  QString newPath_;
  UserPort& port_;
  QString chosen_;
};

}  // namespace quorin
