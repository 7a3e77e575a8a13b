#pragma once
// A UserPort for tests: records every text the code under test shows, in order, and answers
// questions and file dialogs from scripts the test sets up. A question nobody scripted an
// answer for fails the test: the port has no default answer.
#include "engine/user_port.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace quorin::test {

class RecordingUserPort : public UserPort {
 public:
  enum class Kind { Message, Warning, Error, Question, SaveFile, OpenFile, OpenWithSystem };
  struct Entry {
    Kind kind;
    QString text;
    QString title;  // of a warning box or a question; empty for the program's own
  };

  void message(const QString& text) override { record(Kind::Message, text); }
  void warning(const QString& text, const QString& title = QString()) override {
    record(Kind::Warning, text, title);
  }
  void error(const QString& text) override { record(Kind::Error, text); }
  bool question(const QString& text) override { return question(text, QString()); }
  bool question(const QString& text, const QString& title) override {
    record(Kind::Question, text, title);
    if (whileAsking_) std::exchange(whileAsking_, nullptr)();
    if (answers_.empty()) {
      ADD_FAILURE() << "unscripted question: " << text.toStdString();
      return false;
    }
    bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  QString chooseSaveFile(const QString& caption, const QString&, const QString&) override {
    record(Kind::SaveFile, caption);
    return takeFile();
  }
  QString chooseOpenFile(const QString& caption, const QString&) override {
    record(Kind::OpenFile, caption);
    return takeFile();
  }
  void openWithSystem(const QString& path) override { record(Kind::OpenWithSystem, path); }

  // Scripts: answers to the next questions, files the next dialogs return ("" = cancel).
  void answerNext(bool yes) { answers_.push_back(yes); }
  void chooseNextFile(const QString& path) { files_.push_back(path); }
  // Work done while the next question is on the screen (another user acting meanwhile).
  void whileNextQuestion(std::function<void()> work) { whileAsking_ = std::move(work); }

  const std::vector<Entry>& entries() const { return entries_; }
  // Every text shown, in order, whatever its kind.
  QStringList texts() const {
    QStringList out;
    for (const Entry& e : entries_) out << e.text;
    return out;
  }
  QStringList texts(Kind kind) const {
    QStringList out;
    for (const Entry& e : entries_)
      if (e.kind == kind) out << e.text;
    return out;
  }
  // The questions asked, each as title + "|" + text.
  QStringList questions() const {
    QStringList out;
    for (const Entry& e : entries_)
      if (e.kind == Kind::Question) out << e.title + u'|' + e.text;
    return out;
  }
  void clear() { entries_.clear(); }
  bool unusedScripts() const { return !answers_.empty() || !files_.empty(); }

 private:
  void record(Kind kind, const QString& text, const QString& title = QString()) {
    entries_.push_back({kind, text, title});
  }
  QString takeFile() {
    if (files_.empty()) return QString();
    QString f = files_.front();
    files_.pop_front();
    return f;
  }

  std::vector<Entry> entries_;
  std::deque<bool> answers_;
  std::function<void()> whileAsking_;
  std::deque<QString> files_;
};

}  // namespace quorin::test
