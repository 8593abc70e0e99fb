#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace kirpo {

// A failure the game cannot live with. It travels to the top of the program, which shows the
// text and ends the process with the code.
class FatalErrorException : public std::runtime_error {
 public:
  // One constructor: with a second one taking the player's text, a text given as a literal would
  // quietly choose the flag.
  FatalErrorException(int code, const std::string& text, bool to_clipboard = false, std::string for_player = {})
      : std::runtime_error(text), code_(code), to_clipboard_(to_clipboard), for_player_(std::move(for_player)) {}
  int Code() const { return code_; }
  bool ToClipboard() const { return to_clipboard_; }
  // The same fault said for a player, in the player's language, where a screen shows it; empty
  // when the text above is all there is.
  const std::string& ForPlayer() const { return for_player_; }

 private:
  int code_;
  bool to_clipboard_;
  std::string for_player_;
};

[[noreturn]] void FatalError(int code, const std::string& text);
[[noreturn]] void FatalError(int code, const std::string& text, const std::string& for_player);
// Inside a catch block: a FatalErrorException goes on as it is; any other exception becomes the
// fatal error code with prefix + its message.
[[noreturn]] void RethrowAsFatal(int code, const std::string& prefix);

// Status lines kept in memory only (the last one); safe to call from any thread.
void WriteLog(const std::string& text);
std::string LastLogMessage();

}  // namespace kirpo
