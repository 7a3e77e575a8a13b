#pragma once
// The program's message boxes: Qt's box, made at least as wide as its title needs. Qt sizes a
// box by its text and guesses the title bar from a small font, and the window manager then
// cuts a longer title short ("Quo… 销存").
#include <QMessageBox>
#include <memory>

namespace quorin {

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The width a window needs for title to show whole: the title in a bold font a little larger
// than font (title bars use one), and the window icon and buttons beside it.
int titleBarWidth(const QString& title, const QFont& font);

}  // namespace quorin
