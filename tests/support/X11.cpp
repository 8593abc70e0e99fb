/*
 * Test helpers that drive the real game window on an X server by running xdotool, xprop and
 * xwininfo through Capture. Waits poll in 200 ms steps. FindWindow and FindDialog return the
 * window ids that the other helpers take. PressKeys and AbortGameWithKillButton focus their target
 * before sending input to it.
 */
#include "support/X11.h"

#include <chrono>
#include <thread>

#include "platform/Bitmap.h"
#include "support/Process.h"

namespace kirpo::test {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string FindWindow(const std::string& name, int timeout_ms) {
  // The search is retried every 200 ms. A timeout_ms of 0 or less returns "" without searching
  // once.
  for (int waited = 0; waited < timeout_ms; waited += 200) {
    std::string id = Capture("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -n1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) return id;
    SleepMs(200);
  }
  return "";
}

void FocusWindow(const std::string& window) {
  // Bounded: without a window manager's answer xdotool's own wait lasts 15 s.
  Capture("timeout 3 xdotool windowactivate --sync " + window + " 2>/dev/null; timeout 3 xdotool windowfocus --sync " +
          window + " 2>/dev/null");
}

void ForgetWindowManager() {
  Capture(
      "xprop -root -remove _NET_SUPPORTED -remove _NET_SUPPORTING_WM_CHECK -remove _NET_ACTIVE_WINDOW "
      "-remove _NET_CLIENT_LIST -remove _NET_CLIENT_LIST_STACKING 2>/dev/null");
}

void PressKeys(const std::string& window, const std::string& keys, int gap_ms, int settle_ms) {
  FocusWindow(window);
  for (size_t at = 0; at < keys.size();) {
    size_t end = keys.find(' ', at);
    if (end == std::string::npos) end = keys.size();
    const std::string key = keys.substr(at, end - at);
    // Each key is held for 80 ms between its press and its release.
    Capture("xdotool keydown " + key + "; sleep 0.08; xdotool keyup " + key);
    SleepMs(gap_ms);
    at = end + 1;
  }
  SleepMs(settle_ms);
}

std::string WindowSize(const std::string& window) {
  std::string g = Capture("xdotool getwindowgeometry " + window);
  const size_t at = g.find("Geometry: ");
  if (at == std::string::npos) return "";
  // The 10 skips the length of "Geometry: ", so a line such as "Geometry: 960x600" yields
  // "960x600".
  g = g.substr(at + 10);
  return g.substr(0, g.find_first_of("\n "));
}

int DifferentPixels(const std::string& a, const std::string& b) {
  auto pa = Bitmap::Load(a), pb = Bitmap::Load(b);
  if (!pa || !pb || pa->Width() != pb->Width() || pa->Height() != pb->Height()) return -1;
  int n = 0;
  for (int y = 0; y < pa->Height(); ++y)
    for (int x = 0; x < pa->Width(); ++x) n += (pa->Pixel(x, y) & 0xFFFFFF) != (pb->Pixel(x, y) & 0xFFFFFF);
  return n;
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 200) {
    if (done()) return true;
    SleepMs(200);
  }
  // The last check comes after the final sleep, so a condition met during that sleep still counts.
  // Even a timeout of 0 checks once.
  return done();
}

std::string FindDialog(int timeout_ms) {
  // SDL's message box has no window class, which xdotool's search passes over.
  std::string dialog;
  const bool found = WaitFor(
      [&] {
        dialog = Capture("xwininfo -root -tree | grep '\"Kirpo\":' | awk '{print $1}' | head -n1");
        // The output keeps its trailing line break, so anything longer than two characters holds
        // an id.
        return dialog.size() > 2;
      },
      timeout_ms);
  if (!found) return "";
  dialog.pop_back();  // the line break
  return dialog;
}

std::string AskWithKillButton(const std::string& window) {
  // Sends a separate press and release of button 1, with pauses, at that point in window
  // coordinates.
  Capture("xdotool mousemove --window " + window + " 896 200; sleep 0.3; xdotool mousedown 1; sleep 0.15; " +
          "xdotool mouseup 1");
  return FindDialog(10000);
}

bool AbortGameWithKillButton(const std::string& window) {
  const std::string dialog = AskWithKillButton(window);
  if (dialog.empty()) return false;
  // Return answers the question with the button that has its focus.
  Capture("xdotool windowfocus --sync " + dialog + " 2>/dev/null; xdotool key Return");
  return true;
}

}  // namespace kirpo::test
