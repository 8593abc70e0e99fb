// Which screen is up, and where the window's input and the pads go: the main form, the start menu
// or the name entry, the quit question, the pause for a lost focus.
#include "shell/App.h"

#include "game/GameFlow.h"
#include "game/Input.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "editor/EditorScreen.h"
#include "scores/HiScores.h"
#include "scores/NameEntryForm.h"
#include "startmenu/StartForm.h"

namespace kirpo {

void App::ProcessEvents() {
  Game& g = game_;
  const int epoch = input_epoch_;
  for (const InputEvent& e : host_.PollEvents()) {
    Canvas& c = host_.GetCanvas();
    switch (e.type) {
      case InputEvent::Type::Quit: FormClose(); return;
      case InputEvent::Type::Resized:
        if (g.st.AppStartedAt != 0) {
          if (screen_) PaintScreen(c), host_.Present();
          else if (g.st.Paused) RepaintFrozen();
          else PboxPaint(c), host_.Present();  // drawn again at the new size; the game does not move
        }
        break;
      case InputEvent::Type::MouseMove: {
        mouse_x_ = e.x, mouse_y_ = e.y;
        const std::string hint = CurrentForm().HintAt(e.x, e.y, c.Width(), c.Height());
        if (hint != hint_) hint_ = hint, hint_since_ = GameTicks();
        break;
      }
      case InputEvent::Type::FocusLost: PauseForFocusLoss(); continue;
      case InputEvent::Type::FocusGained: own_dialog_focus_ = false; continue;
      case InputEvent::Type::ToggleFullScreen:
        if (g.mf.FullScreenButton && g.mf.FullScreenButton->on_click) g.mf.FullScreenButton->on_click();
        continue;
      case InputEvent::Type::KeyDown:
        if (!e.repeat && !g.bindings.taking_input && g.bindings.ActionOfKey(e.vk) == Action::FullScreen) {
          if (g.mf.FullScreenButton && g.mf.FullScreenButton->on_click) g.mf.FullScreenButton->on_click();
          continue;
        }
        break;
      case InputEvent::Type::KeyUp:
        if (e.vk > 0 && e.vk < 256 && stale_keys_[static_cast<size_t>(e.vk)]) {
          stale_keys_[static_cast<size_t>(e.vk)] = false;
          continue;
        }
        break;
      default: break;
    }
    if (closed_) return;
    // Input queued for a screen that a click or key of the same batch has replaced would start a
    // second outcome there.
    if (input_epoch_ != epoch) continue;
    const bool taking = g.bindings.taking_input;
    DispatchInput(e);
    CurrentForm().dirty = true;
    // The key the options took (or Esc that cancelled) acts on nothing else, also while it is held.
    if (taking && !g.bindings.taking_input) {
      stale_keys_ = host_.KeysDown();
      host_.ForgetTaps();
    }
  }
}

void App::DispatchInput(const InputEvent& in) {
  Game& g = game_;
  Canvas& c = host_.GetCanvas();
  Form& form = CurrentForm();
  // The screens see the player's walking and throwing keys as the arrows and Space.
  InputEvent e = in;
  if ((e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp) && !g.bindings.taking_input)
    e.vk = g.bindings.MenuKey(e.vk, form.wants_text_input);
  // The characters a key types arrive right after its press: those of a stale key go with it.
  const bool after_stale_key = stale_key_typed_;
  stale_key_typed_ = false;
  switch (e.type) {
    case InputEvent::Type::MouseDown:
      if (g.st.AppStartedAt == 0) break;
      if (quit_question_.Open() && !screen_) {
        // A click answers the question as any key but Enter and Esc does, and does nothing else.
        EndQuitQuestion(GameTicks());
        break;
      }
      if (!form.MouseDown(e.x, e.y, c.Width(), c.Height()) && !screen_ && main_form_visible_ && e.button == 1)
        pboxMouseDown(g, e.x, e.y, c.Width(), c.Height());
      break;
    case InputEvent::Type::MouseUp: form.MouseUp(e.x, e.y, c.Width(), c.Height()); break;
    case InputEvent::Type::MouseMove: form.MouseMove(e.x, e.y, c.Width(), c.Height()); break;
    case InputEvent::Type::Wheel: form.Wheel(e.x, e.y, e.wheel_x, e.wheel_y, c.Width(), c.Height()); break;
    case InputEvent::Type::KeyDown:
      // A key held since before this screen appeared was meant for the one before.
      if (in.vk > 0 && in.vk < 256 && stale_keys_[static_cast<size_t>(in.vk)]) {
        stale_key_typed_ = true;
        break;
      }
      form.KeyDown(e.vk, e.repeat);
      break;
    case InputEvent::Type::KeyUp: form.KeyUp(e.vk); break;
    case InputEvent::Type::Text:
      if (!after_stale_key) form.TextInput(e.text);
      break;
    default: break;
  }
}

void App::PlayOnDesktop() {
  desktop_ = true;
  skip_idle_frames_ = true;
  if (!pads_) pads_ = std::make_unique<Gamepads>();
}

namespace {
// Live holds the buttons the screens know, less those held since the screen changed; raw has the rest.
bool PadHeld(const PadState& live, const PadState& raw, PadButton b) {
  switch (b) {
    case PadButton::A: return live.a;
    case PadButton::B: return live.b;
    case PadButton::X: return raw.x;
    case PadButton::Y: return raw.y;
    case PadButton::LeftShoulder: return raw.left_shoulder;
    case PadButton::RightShoulder: return raw.right_shoulder;
    case PadButton::Back: return live.back;
    case PadButton::Start: return live.start;
    case PadButton::DpadUp: return live.up;
    case PadButton::DpadDown: return live.down;
    case PadButton::DpadLeft: return live.left;
    case PadButton::DpadRight: return live.right;
    case PadButton::None: break;
  }
  return false;
}
}  // namespace

void App::PadButtonsToOptions(const PadState& now, const PadState& before) {
  for (int i = 1; i < kPadButtonCount; ++i) {
    const auto b = static_cast<PadButton>(i);
    if (PadHeld(now, now, b) && !PadHeld(before, before, b) && start_form_) {
      start_form_->options->PadButtonPressed(b);
      DropPadInput();  // the button acts on nothing else, also while it is held
      CurrentForm().dirty = true;
      return;
    }
  }
}

void App::ApplyGamepads() {
  if (!pads_) return;
  GameState& st = game_.st;
  const PadState before = pad_raw_;
  pad_raw_ = pads_->Read();
  const std::vector<PadKey> keys = pad_keys_.Read(pad_raw_, GameTicks());
  if (screen_ && game_.bindings.taking_input) return PadButtonsToOptions(pad_raw_, before);
  if (screen_) {
    const int epoch = input_epoch_;
    for (const PadKey& k : keys) {
      // A press that changed the screen leaves the rest to the new one.
      if (input_epoch_ != epoch) break;
      PadKeyToScreen(k);
    }
    return;
  }
  const PadState pad = pad_keys_.Live();
  auto hold = [&st](bool down, int vk) {
    if (down) st.KeyState[vk] |= 0x80;
  };
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    bool down = false;
    for (int b : game_.bindings.Pads(a)) down |= PadHeld(pad, pad_raw_, static_cast<PadButton>(b));
    const bool pressed = down && !pad_action_down_[static_cast<size_t>(i)];
    pad_action_down_[static_cast<size_t>(i)] = down;
    // Pause and full screen act on the press; the rest reads as the action's key held.
    if (a == Action::Pause) {
      if (pressed && !st.Demomode && st.GameRunning) st.PauseToggleRequested = true;
    } else if (a == Action::FullScreen) {
      if (pressed && game_.mf.FullScreenButton && game_.mf.FullScreenButton->on_click)
        game_.mf.FullScreenButton->on_click();
    } else {
      hold(down, Bindings::ActionCode(a));
    }
  }
  for (const PadKey& k : keys) {
    if (!k.down || k.repeat) continue;
    // The attract mode opens the start menu for A as well: what a player with a pad tries first.
    if (st.Demomode && (k.vk == VK_RETURN || k.vk == VK_GAMEPAD_A)) hold(true, VK_RETURN);
  }
  // Back steps back in the other screens only: in play a step back would be Esc, which closes the
  // program, and the pad never closes it.
}

void App::DropPadInput() {
  if (!pads_) return;
  pad_keys_.Read(pads_->Read(), GameTicks());
  pad_keys_.HeldBecomeStale();
  pad_pressed_as_.clear();
}

void App::PadKeyToScreen(const PadKey& k) {
  Form& form = CurrentForm();
  if (k.down) {
    auto pressed = pad_pressed_as_.find(k.vk);
    if (k.repeat && pressed != pad_pressed_as_.end()) {
      form.KeyDown(pressed->second, true);
    } else {
      int as = k.vk;
      if (!form.KeyDown(k.vk, k.repeat) && k.fallback) {
        as = k.fallback;
        form.KeyDown(as, k.repeat);
      }
      pad_pressed_as_[k.vk] = as;
    }
  } else {
    auto pressed = pad_pressed_as_.find(k.vk);
    const int as = pressed != pad_pressed_as_.end() ? pressed->second : k.vk;
    pad_pressed_as_.erase(k.vk);
    form.KeyUp(as);
  }
  CurrentForm().dirty = true;
}

void App::PauseForFocusLoss() {
  GameState& st = game_.st;
  // Only a game the player is playing; coming back does not unpause, the player does.
  // Behind another screen (the name entry) no game is being played.
  if (own_dialog_focus_ || !desktop_ || !st.GameRunning || st.Demomode || st.Paused || st.PauseToggleRequested ||
      screen_)
    return;
  if (game_.mf.b_pause && game_.mf.b_pause->on_mouse_up) game_.mf.b_pause->on_mouse_up(0, 0);
}

bool App::AnswerQuitQuestion(int64_t now) {
  GameState& st = game_.st;
  const bool in_play = PlayOnScreen();
  // Esc in a test play leaves it for the screen it was started from, not for the question to close.
  if (in_play && !quit_question_.Open() && InTestPlay(game_) && st.KeyDown(VK_ESCAPE)) {
    st.LastEscAt = now;  // the same press closes nothing else
    st.KeyState[VK_ESCAPE] = 0;
    EndTestPlay(game_, 2);
    return false;
  }
  if (quit_question_.Open() && (!in_play || st.PauseToggleRequested)) {
    // The pad's start button or a screen that came up meanwhile: back to the game as it was.
    st.PauseToggleRequested = false;
    EndQuitQuestion(now);
  }
  switch (quit_question_.Keys(st.KeyState, in_play)) {
    case QuitQuestion::Answer::Asked:
      paused_for_question_ = !st.Paused;
      SetPaused(true, now);
      break;
    case QuitQuestion::Answer::Quit: FormClose(); break;
    case QuitQuestion::Answer::GoOn:
      // The key that answered acts on nothing else, also while it is held.
      for (size_t vk = 0; vk < stale_keys_.size(); ++vk)
        if (quit_question_.Taken()[vk]) stale_keys_[vk] = true;
      EndQuitQuestion(now);
      break;
    case QuitQuestion::Answer::None: break;
  }
  return in_play;
}

void App::EndQuitQuestion(int64_t now) {
  quit_question_.Dismiss();
  if (paused_for_question_) SetPaused(false, now);
  paused_for_question_ = false;
}

Form& App::CurrentForm() { return screen_ ? *screen_ : game_.mf.form; }

void App::ShowMainForm(bool visible) {
  // One window: leaving the main form only means that another screen comes up next.
  main_form_visible_ = visible;
  if (visible) ShowScreen(nullptr);
}

void App::ShowScreen(Form* form) {
  if (form == &game_.mf.form) form = nullptr;
  if (form == screen_) return;
  Form& old = CurrentForm();
  old.active = false;
  old.ReleasePointer();
  screen_ = form;
  ++input_epoch_;
  main_form_visible_ = form == nullptr;
  Form& now = CurrentForm();
  now.active = true;
  now.dirty = true;
  stale_keys_ = host_.KeysDown();
  DropPadInput();
  host_.ForgetTaps();
  host_.SetTextInput(now.wants_text_input);
  hint_.clear();
  if (old.on_hide) old.on_hide();
  if (now.on_show) now.on_show();
}

void App::ShowStartForm() {
  if (start_form_) ShowScreen(&start_form_->form);
}

void App::ShowEditor() {
  if (!editor_) return;
  editor_->OpenNew();
  ShowScreen(&editor_->form);
}

void App::ShowNameEntryForm() {
  // With a pad at hand its highlight is on the on-screen keyboard from the start.
  name_entry_->Prepare(game_.hiscores().NewRank, pads_ && pads_->Open() > 0);
  ShowScreen(&name_entry_->form);
}

}  // namespace kirpo
