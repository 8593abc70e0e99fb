/*
 * Desktop services for Linux, built on SDL and POSIX: the home, executable and user-data folders,
 * message boxes, the clipboard and opening links. Both message functions first print their text to
 * stderr and show a box only when SDL video runs with a driver that has a screen. AskYesNoCancel
 * answers Cancel whenever no box can be shown, so callers without a display take the cautious
 * branch.
 */
#include "platform/Desktop.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/Tr.h"

namespace kirpo {

// $HOME, else the home folder the user database gives (HOME is unset for some services).
std::string HomeDir() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME counts; an empty or relative value falls through to the user database.
  if (home && *home == '/') return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  // The buffer holds the passwd entry's strings; if they do not fit, the call fails and "/tmp" is
  // used.
  char buf[4096];
  if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir && *found->pw_dir == '/')
    return found->pw_dir;
  // A last resort, so callers always get an absolute folder.
  return "/tmp";
}

namespace {
bool CanShowDialogs() {
  // The video subsystem must be running before its driver is asked for.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // The "dummy" and "offscreen" drivers have no screen to show a box on.
  return driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
}
}  // namespace

void ShowErrorDialog(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (!CanShowDialogs()) return;
  // The single button answers both Return and Escape, so either key closes the box.
  SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
                              Tr("OK")};
  SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, "Kirpo", text.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  SDL_ShowMessageBox(&box, &pressed);
}

void ShowInfoDialog(const std::string& text, const std::string& button) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (!CanShowDialogs()) return;
  SDL_MessageBoxButtonData b{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
                             button.c_str()};
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, "Kirpo", text.c_str(), 1, &b, nullptr};
  int pressed = 0;
  SDL_ShowMessageBox(&box, &pressed);
}

DialogAnswer AskYesNoCancel(const std::string& text) {
  if (!CanShowDialogs()) {
    std::fprintf(stderr, "%s (no display: Cancel)\n", text.c_str());
    return DialogAnswer::Cancel;
  }
  // The ids are Yes = 1, No = 0, Cancel = 2; Return chooses Yes and Escape chooses Cancel.
  SDL_MessageBoxButtonData buttons[3] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, Tr("Yes")},
                                         {0, 0, Tr("No")},
                                         {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, Tr("Cancel")}};
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, "Kirpo", text.c_str(), 3, buttons, nullptr};
  int pressed = -1;
  // A failed call, or a box closed without any button (pressed stays negative), counts as Cancel.
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0 || pressed == 2) return DialogAnswer::Cancel;
  return pressed == 1 ? DialogAnswer::Yes : DialogAnswer::No;
}

bool SetClipboardText(const std::string& text) {
  // The clipboard needs the video subsystem; without it the answer is false instead of an SDL
  // call.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

bool OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

std::string ExecutableDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "./";
  SDL_free(base);
  // The trailing separator is always there, so callers can append file names directly.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string UserDataDir() {
  std::string root;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is absolute; otherwise ~/.local/share is used.
  if (xdg && *xdg == '/') {
    root = xdg;
  } else {
    root = HomeDir() + "/.local/share";
  }
  // One trailing '/' is dropped, so "/x/" gives "/x/KIRPO/" and not "/x//KIRPO/".
  if (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/KIRPO/";
}

}  // namespace kirpo
