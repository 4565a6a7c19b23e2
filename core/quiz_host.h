#pragma once
// The daily quiz as its word row and keyboard see it: a solved word is counted, lifted up and
// its letters celebrated, and the keyboard has as many keys as the quiz gives it. The quiz's
// manager (meta/quiz_manager.h) installs itself as it wakes; Get() is null without one.
namespace mw {

class QuizHost {
 public:
  virtual ~QuizHost() = default;
  static QuizHost* Get() { return current_; }

  virtual void CountSolvedWord() = 0;
  virtual void LiftWordUp() = 0;
  virtual int KeyboardKeys() const = 0;
  virtual void CelebrateLetters() = 0;

 protected:
  static void Install(QuizHost* q) { current_ = q; }
  static void Uninstall(QuizHost* q) {
    if (current_ == q) current_ = nullptr;
  }

 private:
  static inline QuizHost* current_ = nullptr;
};

}  // namespace mw
