#pragma once
// Field hooks act only while a window's `loaded` flag is set. While a window sets up a new row
// or changes a tree and its rows together, they wait: the flag is cleared for the scope and
// put back as it was, whatever happens on the way.

namespace quorin {

class QuietHooks {
 public:
  explicit QuietHooks(bool& loaded) : loaded_(loaded), was_(loaded) { loaded_ = false; }
  ~QuietHooks() { loaded_ = was_; }
  QuietHooks(const QuietHooks&) = delete;
  QuietHooks& operator=(const QuietHooks&) = delete;

 private:
  bool& loaded_;
  bool was_;
};

}  // namespace quorin
