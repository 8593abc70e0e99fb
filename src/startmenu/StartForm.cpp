/*
 * Builds the start menu form and runs its panels: the main menu with three big and two small
 * buttons, the difficulty choice, the training list with its preview and animated figures, the
 * options, and a row of help links. The constructor shows one panel at a time. Button handlers
 * switch panels after a short form.Wait, and ExitbuttonClick steps back through them in turn.
 * ReturnToCaller hands control to the shell's main form, guarded by returning_ until FormShow runs
 * again. FormShow consumes one-shot flags to decide which panel and widget come back into view,
 * and Timer2 steps the figures' animation phases.
 */
#include "startmenu/StartForm.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "common/Consts.h"
#include "common/Errors.h"
#include "common/Tr.h"
#include "game/Game.h"
#include "game/MainFormLayout.h"
#include "levels/UserLevels.h"
#include "platform/Clock.h"
#include "scores/LoadHiScores.h"

namespace kirpo {

namespace {
// A panel changes a moment after its button is pressed, so the press is seen to take.
constexpr int64_t kPanelWaitMs = 750;
}  // namespace

namespace {

// Everything lies in a 620 x 460 layout inside a 10-unit frame of the 640 x 480 form.
constexpr float kLeft = 10, kTop = 10, kWidth = 620;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kMediumBlue = 0xFF0000CD;
// The built-in levels are numbered 0 to LastLevel.
constexpr int kLevelCount = LastLevel + 1;
// The level preview sheet: cells of 280 x 200 in rows of five.
constexpr int kPreviewSheet = 37;
constexpr float kCellW = 280, kCellH = 200;
// Marked with N_ only; Tr translates them where they are used, indexed by Difficulty % 3.
const char* const kDifficultyNames[3] = {N_("EASY"), N_("HARD"), N_("CRAZY")};

// Rows of five cells: level 7 gives x = 2 * 280 = 560 and y = 1 * 200 = 200.
RectF PreviewCell(int level) {
  const float x = float(level % 5) * kCellW, y = float(level / 5) * kCellH;
  return RectF{x, y, x + kCellW, y + kCellH};
}

// The local date as eight digits, which fits the 16-byte buffer with its terminator.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &local);
  return buf;
}

}  // namespace

// Phases run from 0 to 12; the robot shows frame 1 at phase 8, frame 2 at phase 10, and frame 0
// otherwise.
int RobotFrame(int phase) { return phase == 8 ? 1 : phase == 10 ? 2 : 0; }

int Monster1Frame(int phase) {
  static constexpr int kFrames[13] = {1, 2, 3, 0, 3, 2, 1, 0, 0, 0, 0, 0, 0};
  return phase >= 0 && phase <= 12 ? kFrames[phase] : 0;
}

int Monster2Frame(int phase) {
  // -1 means the monster keeps its current picture; Timer2Timer skips the assignment for it.
  static constexpr int kFrames[13] = {1, 2, 1, 3, -1, 3, 0, 2, 0, -1, -1, -1, -1};
  return phase >= 0 && phase <= 12 ? kFrames[phase] : -1;
}

// Both sides are fixed-width digit strings, so comparing them as text orders them as dates.
bool BratwickLinkLive(const std::string& yyyymmdd) { return yyyymmdd >= "20230501"; }

StartForm::StartForm(Game& g) : previews(g), g_(g) {
  Widget& black = form.AddPanel("BlackBackground", 0, 0, 640, 480, 0xFF000000);
  black.fill_bottom = 0xFF0A1030;
  // Indexes 0 to 2 follow Difficulty % 3, as the difficulty buttons do.
  difficulty_pictures_ = {FormPicture("easy.png"), FormPicture("hard.png"), FormPicture("crazy.png")};

  // The title is a child of its panel, so it is hidden and shown together with it.
  auto panel = [&](const std::string& name, const std::string& title_name, const std::string& title) {
    Widget& p = form.AddPanel(name, kLeft, kTop, kWidth, 410, 0);
    Widget& t = form.AddLabel(title_name, kLeft, kTop + 8, kWidth, 60, title, 48, kYellow, TextAlign::Center);
    t.bold = true;
    t.parent = &p;
    return &p;
  };
  p_main = panel("p_main", "MaintTitle", Tr("Menu"));
  b_newgame = &CornerButton("b_newgame", p_main, 90, Tr("New Game"));
  b_difficulty = &CornerButton("b_difficulty", p_main, 200, Tr("Difficulty"));
  b_Training = &CornerButton("b_Training", p_main, 310, Tr("Training"));
  ButtonPicture(b_newgame)->picture = FormPicture("rakete.png");
  ButtonPicture(b_Training)->picture = FormPicture("hantel.png");
  b_newgame->on_click = [this] { NewGameButtonClick(); };
  b_difficulty->on_click = [this] { b_difficultyClick(); };
  b_Training->on_click = [this] { b_TrainingClick(); };
  // This must run before BuildOptions, which wraps the handlers set here.
  BindFocusRing({b_newgame, b_difficulty, b_Training});

  p_difficulty = panel("p_difficulty", "PNPTitel", Tr("Difficulty"));
  b_easy = &CornerButton("b_easy", p_difficulty, 90, Tr("Easy"));
  b_hard = &CornerButton("b_hard", p_difficulty, 200, Tr("Hard"));
  b_crazy = &CornerButton("b_crazy", p_difficulty, 310, Tr("Crazy"));
  const std::array<Widget*, 3> levels{b_easy, b_hard, b_crazy};
  for (int d = 0; d < 3; ++d) {
    ButtonPicture(levels[d])->picture = difficulty_pictures_[d];
    // d is captured by value, so each button passes its own difficulty.
    levels[d]->on_click = [this, d] { ReturnToMain(d); };
  }
  BindFocusRing(levels);

  p_training = panel("p_training", "SelectLevelTitle", Tr("Select Level"));
  BuildTraining();
  BuildOptions();
  BuildLinks();

  Versionsnummer = &form.AddLabel("Versionsnummer", 500, 12, 128, 20, "5-0-0", 14, 0xFFB0B0B0, TextAlign::Trailing);
  Exitbutton = &form.AddImage("Exitbutton", 8, 16, 50, 50, FormPicture("exit.png"));
  Exitbutton->on_click = [this] { ExitbuttonClick(); };
  Exitbutton->hint = Tr("Back");

  HelpButton = &form.AddImage("HelpButton", 582, 34, 46, 46, FormPicture("help.png"));
  HelpButton->on_click = [this] { g_.shell->OpenHelp(); };
  HelpButton->hint = Tr("Help (F1)");

  // F1 opens help, and Backspace or the pad's view button steps back as ExitbuttonClick does; any
  // other key is left unhandled.
  form.on_key_down = [this](int vk, bool) {
    if (vk == VK_F1) {
      g_.shell->OpenHelp();
      return true;
    }
    // Backspace (and a pad's Back) steps back like the exit image, so the whole menu works without a pointer.
    if (vk != VK_BACK && vk != VK_GAMEPAD_VIEW) return false;
    ExitbuttonClick();
    return true;
  };
  form.on_show = [this] { FormShow(); };
  // Hiding stops the animation and cancels any waiting binding, so the bindings are not left
  // waiting.
  form.on_hide = [this] {
    Timer2->Enable(false, GameTicks());
    options->CancelTaking();
  };
  // A tick every 250 ms through 13 phases makes one animation cycle 3.25 s long.
  Timer2 = &form.AddTimer(250, [this] { Timer2Timer(); });
}

// Returns the picture slot paired with a button registered by CornerButton, and throws for any
// other widget.
Widget*& StartForm::ButtonPicture(Widget* button) {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] == button) return button_pictures_[i];
  throw std::logic_error("not a corner button");
}

Widget& StartForm::CornerButton(const std::string& name, Widget* panel, float y, const std::string& caption) {
  // The 420-wide button is centred at x = 10 + (620 - 420) / 2 = 110, holds a square picture of 97
  // - 16 = 81, and gives its caption the 315 units to the right of it.
  constexpr float w = 420, h = 97, x = kLeft + (kWidth - w) / 2;
  Widget& b = form.AddPanel(name, x, y, w, h, 0, 14);
  MenuButtonLook(b);
  b.parent = panel;
  Widget& pic = form.AddImage(name + "Picture", x + 8, y + 8, h - 16, h - 16, nullptr);
  pic.parent = &b;
  pic.hit_test = false;
  Widget& text = form.AddLabel(name + "Caption", x + h, y, w - h - 8, h, caption, 42, kMediumBlue, TextAlign::Center);
  text.valign = TextAlign::Center;
  text.parent = &b;
  // The button is recorded in the first free slot; once every slot is taken, a button is not
  // recorded and ButtonPicture throws for it.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (!buttons_[i]) {
      buttons_[i] = &b;
      button_pictures_[i] = &pic;
      break;
    }
  return b;
}

// Down and Up wrap round: with three buttons, the first's previous is the third and the third's
// next is the first. Enter and Space run the button's own on_click.
void StartForm::BindFocusRing(const std::array<Widget*, 3>& ring) {
  for (size_t i = 0; i < ring.size(); ++i) {
    Widget* next = ring[(i + 1) % ring.size()];
    Widget* previous = ring[(i + ring.size() - 1) % ring.size()];
    Widget* self = ring[i];
    self->on_key_down = [this, next, previous, self](int vk, bool) {
      if (vk == VK_DOWN) form.SetFocus(next);
      else if (vk == VK_UP) form.SetFocus(previous);
      else if (vk == VK_RETURN || vk == VK_SPACE) self->on_click();
      else return false;
      return true;
    };
  }
}

void StartForm::BuildTraining() {
  ListBoxBox = &form.AddPanel("ListBox1", kLeft, 80, 600, 112, 0xFF101020, 0);
  ListBoxBox->parent = p_training;
  ListBox1 = std::make_unique<HorizontalList>(*ListBoxBox, 148);
  ListBox1->on_change = [this](int) { ListBox1Change(); };
  ListBox1->on_item_click = [this](int index) { StartSelected(index); };
  ListBox1->paint_item = [this](Canvas& c, const RectF& cell, const HorizontalList::Item& item, int index,
                                bool selected, float s) {
    // s scales the 148-wide design cell; the icon is 140 x 100 at s = 1.
    if (selected) c.FillRect(cell, 0xFF3A5FA8, 1.0f);
    const RectF icon{cell.left + 4 * s, cell.top + 4 * s, cell.left + 144 * s, cell.top + 104 * s};
    // Items that UserLevelAt resolves are the player's own levels and are painted by
    // PaintUserLevelItem; the others show their preview cell and a number tag.
    if (const UserLevel* mine = UserLevelAt(index)) {
      PaintUserLevelItem(c, cell, icon, *mine, selected, s);
    } else {
      if (item.picture && !item.picture->Empty()) c.DrawBitmap(*item.picture, item.source, icon, 1.0f);
      const RectF tag{cell.right - 33 * s, cell.top + 3 * s, cell.right - 3 * s, cell.top + 25 * s};
      DrawNumberTag(c, tag, item.text, selected ? kYellow : 0xFF808080, 0xFFFFFFFF, 3 * s, 15 * s, 0xFF000000);
    }
    if (selected) c.StrokeRoundRect(cell, 4 * s, 3 * s, kYellow, 1.0f);
    if (Solved(index)) DrawSolvedMark(c, RectF{cell.left + 6 * s, cell.bottom - 32 * s, cell.left + 32 * s, cell.bottom - 6 * s});
  };
  ListBoxBox->on_key_up = [this](int vk) {
    if (vk != VK_RETURN && vk != VK_SPACE) return false;
    // The player sees the chosen level a moment before it starts.
    form.Wait(GameTicks(), 1000, [this] { StartSelected(SelectedLevel); });
    return true;
  };

  auto arrow = [&](const std::string& name, float x, const char* file, int step) {
    Widget& a = form.AddImage(name, x, 106, 60, 60, FormPicture(file));
    a.parent = p_training;
    a.repeat_ms = 150;
    // A step that would leave the list is ignored, so holding an arrow stops at either end.
    a.on_repeat = [this, step] {
      const int target = ListBox1->Selected() + step;
      if (target >= 0 && target < ListBox1->Count()) ListBox1->Select(target);
    };
    // Pressing the mouse button steps at once, without waiting for the repeat.
    a.on_mouse_down = [&a](float, float) { a.on_repeat(); };
    return &a;
  };
  b_links = arrow("b_links", kLeft - 8, "arrow_left.png", -1);
  b_rechts = arrow("b_rechts", kLeft + 568, "arrow_right.png", 1);

  // A little smaller than a sheet cell, so the best result fits under it.
  Glyph1 = &form.AddPanel("Glyph1", kLeft + 10, kTop + 210, 266, 190, 0xFF000000, 6);
  Glyph1->stroke = 0xFF5A78B8;
  Glyph1->stroke_width = 2;
  Glyph1->parent = p_training;
  Glyph1->on_paint = [this](Canvas& c, const RectF& r) {
    // The frame's 3-unit inset scales with the painted width: 3 at 266 wide, 6 at 532.
    const float inset = 3 * r.Width() / 266;
    if (const UserLevel* mine = UserLevelAt(SelectedLevel)) {
      PaintUserLevelPreview(c, RectF{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, *mine,
                            r.Width() / 266);
      return;
    }
    // Built-in levels come from their cell of the preview sheet; nothing is drawn when the sheet
    // is missing or empty.
    const Bitmap* sheet = g_.figures.Figure(kPreviewSheet);
    if (!sheet || sheet->Empty()) return;
    c.DrawBitmap(*sheet, PreviewCell(SelectedLevel), RectF{r.left + inset, r.top + inset, r.right - inset,
                                                            r.bottom - inset}, 1.0f);
  };

  StartLevelButton = &form.AddPanel("StartLevelButton", kLeft + 330, kTop + 230, 260, 64, 0xFF48D860, 14);
  StartLevelButton->fill_bottom = 0xFF1C8A34;
  StartLevelButton->stroke = 0xFFE8FFE8;
  StartLevelButton->stroke_width = 2;
  StartLevelButton->parent = p_training;
  StartLevelButton->hit_test = true;
  StartLevelButton->on_click = [this] { StartLevelButtonClick(); };
  Widget& start = form.AddLabel("StartLabel", kLeft + 330, kTop + 230, 260, 64, Tr("Start"), 40, 0xFFFFFFFF,
                                TextAlign::Center);
  start.valign = TextAlign::Center;
  start.bold = true;
  start.parent = StartLevelButton;
  Widget& level = form.AddLabel("LevelLabel", kLeft + 330, kTop + 196, 260, 30, "", 20, kYellow, TextAlign::Center);
  level.parent = p_training;

  robot_frames_ = {FormPicture("robot.png"), FormPicture("robot1.png"), FormPicture("robot2.png")};
  monster1_frames_ = {FormPicture("monster1.png"), FormPicture("monster1_1.png"), FormPicture("monster1_2.png"),
                      FormPicture("monster1_3.png")};
  monster2_frames_ = {FormPicture("monster2.png"), FormPicture("monster2_1.png"), FormPicture("monster2_2.png"),
                      FormPicture("monster2_3.png")};
  Roboter = &form.AddImage("Roboter", kLeft + 345, kTop + 348, 62, 62, robot_frames_[0]);
  Monster1image = &form.AddImage("Monster1image", kLeft + 435, kTop + 354, 56, 56, monster1_frames_[0]);
  Monster2image = &form.AddImage("Monster2image", kLeft + 520, kTop + 354, 56, 56, monster2_frames_[0]);
  // The figures take no clicks.
  for (Widget* w : {Roboter, Monster1image, Monster2image}) {
    w->parent = p_training;
    w->hit_test = false;
  }
  BuildWatch();
}

void StartForm::BuildLinks() {
  struct Link {
    const char* name;
    const char* icon;
    const char* text;
    const char* anchor;
  };
  static constexpr Link kLinks[5] = {
      {"KirpoLink", "link_kirpo.png", "KIRPO Windows", "kirpo-android"},
      {"KorvaneLink", "link_korvane.png", "KORVANE Remake by Vambrecht", "korvane"},
      {"SprekkoLink", "link_sprekko.png", "Multi User Sprekko", "sprekko"},
      {"DubbelLink", "link_dubbel.png", "Dubbel Forever", "dubbel"},
      {"BratwickLink", "link_bratwick.png", "BRATWICK", "bratwick"},
  };
  // The date is checked once, while the form is built.
  const bool bratwick_live = BratwickLinkLive(Today());
  // Each link is as wide as its icon and text; what is left over spreads evenly between them.
  constexpr float y = kTop + 422, kIcon = 31, kCharW = 5.6f;
  float used = 0;
  // Each link's width is estimated from its icon and 5.6 units per character: a 13-character text
  // takes 31 + 72.8 = 103.8.
  for (const Link& l : kLinks) used += kIcon + kCharW * float(std::string(l.text).size());
  // The space left over is split into five equal gaps, with at least 4 units each.
  const float gap = std::max(4.0f, (kWidth - used) / 5);
  float x = kLeft;
  for (int i = 0; i < 5; ++i) {
    const Link& l = kLinks[i];
    const float w = kIcon + kCharW * float(std::string(l.text).size()) + gap;
    // Each link opens the local help file, translated, at its own anchor.
    const std::string url = "file://" + TranslatedFile(g_.DataDir, "help.html") + "#" + l.anchor;
    Widget& icon = form.AddImage(std::string(l.name) + "Icon", x, y + 2, 28, 28, FormPicture(l.icon));
    icon.hit_test = false;
    Widget& label = form.AddLabel(l.name, x + kIcon, y, w - kIcon, 32, l.text, 10, kYellow);
    label.valign = TextAlign::Center;
    // The clickable area covers the icon and label but not the gap after them.
    Widget& button = form.AddPanel(std::string(l.name) + "Button", x, y, w - gap, 32, 0);
    button.hit_test = true;
    button.hint = Tr("Opens the help page about it");
    button.on_click = [this, url] { g_.shell->OpenUrl(url); };
    // The first link's label is kept so that FormShow can set its text.
    if (i == 0) KirpoLink = &label;
    if (i == 4) {
      BratwickLink = &label;
      Bratwick_Icon = &icon;
      BratwickFragezeichen = &form.AddLabel("BratwickFragezeichen", x, y, 28, 32, "?", 20, kYellow, TextAlign::Center);
      BratwickFragezeichen->valign = TextAlign::Center;
      // When live, the question mark is hidden; otherwise the icon is hidden and the label
      // announces the link instead.
      if (bratwick_live) {
        BratwickFragezeichen->visible = false;
      } else {
        Bratwick_Icon->visible = false;
        BratwickLink->text = Tr("Comming soon...");
      }
    }
    x += w;
  }
}

void StartForm::FormShow() {
  StartLevelButton->visible = true;
  // Back from watching a replay: the list it was chosen in, as it was left. Back from a player's
  // level: the list with that level chosen.
  const int played = g_.ReturnToTraining;
  // Reset at once, so the return to training happens only once.
  g_.ReturnToTraining = -1;
  // reopen_training_ is used up here in the same way.
  const bool training = reopen_training_ || played >= 0;
  reopen_training_ = false;
  // Back from the editor: its button keeps the focus, so Enter opens it again.
  const bool from_editor = back_from_editor_;
  back_from_editor_ = false;
  g_.WatchingReplay = false;
  SpoilerPanel->visible = false;
  p_main->visible = !training;
  p_difficulty->visible = false;
  p_training->visible = training;
  p_options->visible = false;
  options->CancelTaking();
  Roboter->picture = robot_frames_[0];
  Monster1image->picture = monster1_frames_[0];
  Monster2image->picture = monster2_frames_[0];
  ButtonPicture(b_difficulty)->picture = difficulty_pictures_[static_cast<size_t>(g_.st.Difficulty % 3)];
  Timer2->Enable(true, GameTicks());
  // The focus goes to the list when training reopens, to the editor button after the editor, and
  // to New Game otherwise.
  form.SetFocus(training ? ListBoxBox : from_editor ? b_editor : b_newgame);
  if (played >= 0) {
    if (!LevelListFilled) FillLevelList();
    // LevelAt maps a list index to its level number, so the entry for the level just played gets
    // selected.
    for (int i = 0; i < ListBox1->Count(); ++i)
      if (LevelAt(i) == played) ListBox1->Select(i);
  }
  if (training) RefreshProgress();
  KirpoLink->text = "KIRPO Android";
  Versionsnummer->text = "5-0-0";
  // From here on ReturnToCaller can act again.
  returning_ = false;
}

void StartForm::ReturnToCaller(bool start) {
  // A second call before the next FormShow does nothing, so overlapping waits cannot hand over
  // twice.
  if (returning_) return;
  returning_ = true;
  g_.st.StartGameRequested = start;
  Timer2->Enable(false, GameTicks());
  const int d = g_.st.Difficulty % 3;
  // A start level below 1 shows the difficulty's name; anything else shows the training label.
  if (g_.mf.f1Difficulty) g_.mf.f1Difficulty->text = Tr(g_.st.StartLevel < 1 ? kDifficultyNames[d] : N_("TRAINING"));
  g_.shell->ShowMainForm(true);
}

void StartForm::NewGameButtonClick() {
  // Start level 0 begins a new game from the start.
  g_.st.StartLevel = 0;
  ReturnToCaller(true);
}

void StartForm::b_difficultyClick() {
  p_difficulty->visible = true;
  p_main->visible = false;
  const std::array<Widget*, 3> levels{b_easy, b_hard, b_crazy};
  // The focus lands on the button of the difficulty now in force.
  form.SetFocus(levels[static_cast<size_t>(g_.st.Difficulty % 3)]);
}

void StartForm::ReturnToMain(int difficulty) {
  GameState& st = g_.st;
  st.Difficulty = difficulty;
  ButtonPicture(b_difficulty)->picture = difficulty_pictures_[static_cast<size_t>(difficulty)];
  g_.mf.DifficultyImageIndex = difficulty;
  p_main->visible = true;
  p_difficulty->visible = false;
  form.SetFocus(b_difficulty);
  // High scores are loaded again after the difficulty has been set.
  LoadHiScores(g_);
  g_.settings.WriteIni("Difficulty", std::to_string(difficulty));
}

void StartForm::b_TrainingClick() {
  form.Wait(GameTicks(), kPanelWaitMs, [this] {
    p_training->visible = true;
    p_main->visible = false;
    if (!LevelListFilled) FillLevelList();
    RefreshProgress();
    form.SetFocus(ListBoxBox);
  });
}

void StartForm::BuildOptions() {
  Widget& p = form.AddPanel("p_options", kLeft, kTop, kWidth, 410, 0);
  p_options = &p;
  Widget& title = form.AddLabel("OptionsTitle", kLeft, kTop + 8, kWidth, 60, Tr("Options"), 48, kYellow,
                                TextAlign::Center);
  title.bold = true;
  title.parent = p_options;
  p_options->visible = false;
  options = std::make_unique<OptionsPanel>(form, g_, p_options);

  // Smaller buttons in the main panel's top corners, in the style of the big ones: the options on the
  // right, the level editor on the left. Towards the middle, or down, goes back to New Game.
  b_options = &SmallButton("b_options", 446, Tr("Options"), Tr("Keys, pad, volume and hints"), VK_LEFT,
                           [this] { OptionsClick(); });
  b_editor = &SmallButton("b_editor", 66, Tr("Editor"), Tr("Make your own levels"), VK_RIGHT,
                          [this] { EditorClick(); });
  // Right from the main panel's buttons reaches the options, left the editor: up and down keep going
  // round those three.
  for (Widget* w : {b_newgame, b_difficulty, b_Training}) {
    // The ring handler from BindFocusRing is copied and called for every key but Right and Left.
    auto ring = w->on_key_down;
    w->on_key_down = [this, ring](int vk, bool repeat) {
      if (vk == VK_RIGHT) form.SetFocus(b_options);
      else if (vk == VK_LEFT) form.SetFocus(b_editor);
      else return ring(vk, repeat);
      return true;
    };
  }
}

Widget& StartForm::SmallButton(const std::string& name, float x, const std::string& caption, const std::string& hint,
                               int towards_middle, std::function<void()> press) {
  Widget& b = form.AddPanel(name, x, 36, 128, 40, 0, 10);
  MenuButtonLook(b);
  b.parent = p_main;
  b.hint = hint;
  Widget& text = form.AddLabel(name + "Caption", x, 36, 128, 40, caption, 22, kMediumBlue, TextAlign::Center);
  text.valign = TextAlign::Center;
  text.parent = &b;
  text.hit_test = false;
  b.on_click = press;
  b.on_key_down = [this, towards_middle, press](int vk, bool) {
    // The key pointing towards the middle, or Down, goes back to New Game.
    if (vk == towards_middle || vk == VK_DOWN) form.SetFocus(b_newgame);
    else if (vk == VK_RETURN || vk == VK_SPACE) press();
    else return false;
    return true;
  };
  return b;
}

void StartForm::EditorClick() {
  form.Wait(GameTicks(), kPanelWaitMs, [this] {
    // The flag is set before the editor is shown, so FormShow sees it on return.
    back_from_editor_ = true;
    g_.shell->ShowEditor();
  });
}

void StartForm::OptionsClick() {
  form.Wait(GameTicks(), kPanelWaitMs, [this] {
    p_options->visible = true;
    p_main->visible = false;
    options->Open();
  });
}

void StartForm::FillLevelList() {
  LevelListFilled = true;
  // Built-in items are numbered from 1 by their position in the list.
  ListBox1->Clear();
  const Bitmap* sheet = g_.figures.Figure(kPreviewSheet);
  for (int nr = 0; nr < kLevelCount; ++nr)
    ListBox1->Add(HorizontalList::Item{std::to_string(ListBox1->Count() + 1), sheet, PreviewCell(nr)});
  // The player's own levels follow, by name; their pictures are drawn when they are shown.
  for (const UserLevel& l : g_.UserLevels) ListBox1->Add(HorizontalList::Item{l.name, nullptr, RectF{}});
  // One flag per item, all cleared whenever the list is filled.
  solved_.assign(static_cast<size_t>(ListBox1->Count()), false);
  ListBox1->Select(0);
}

void StartForm::ExitbuttonClick() {
  // The visible panel is checked in this order, and the step back happens after the usual wait.
  if (p_options->visible) {
    // Waiting is cancelled at once, so no key pressed during the wait gets bound.
    options->CancelTaking();
    form.Wait(GameTicks(), kPanelWaitMs, [this] {
      p_options->visible = false;
      p_main->visible = true;
      form.SetFocus(b_options);
    });
  } else if (p_training->visible) {
    form.Wait(GameTicks(), kPanelWaitMs, [this] {
      p_training->visible = false;
      p_main->visible = true;
      ButtonPicture(b_difficulty)->picture = difficulty_pictures_[static_cast<size_t>(g_.st.Difficulty % 3)];
      form.SetFocus(b_Training);
    });
  } else if (p_difficulty->visible) {
    form.Wait(GameTicks(), kPanelWaitMs, [this] {
      p_difficulty->visible = false;
      p_main->visible = true;
      form.SetFocus(b_difficulty);
    });
  } else if (p_main->visible) {
    // From the main panel the menu hands back to the caller without starting a game.
    form.Wait(GameTicks(), kPanelWaitMs, [this] { ReturnToCaller(false); });
  }
}

void StartForm::StartLevelButtonClick() { StartSelected(SelectedLevel); }

void StartForm::ListBox1Change() {
  // A negative selection is ignored and SelectedLevel keeps its value.
  if (ListBox1->Selected() < 0) return;
  SelectedLevel = ListBox1->Selected();
  ShowChosenLevel();
  RefreshProgress();
}

void StartForm::Timer2Timer() {
  // Each phase counts 0 to 12 and then starts over at 0.
  auto step = [](int& phase) { phase = phase >= 12 ? 0 : phase + 1; };
  step(RobotPhase);
  step(Monster1Phase);
  step(Monster2Phase);
  Roboter->picture = robot_frames_[static_cast<size_t>(RobotFrame(RobotPhase))];
  Monster1image->picture = monster1_frames_[static_cast<size_t>(Monster1Frame(Monster1Phase))];
  // Only a frame of 0 or more replaces the picture.
  if (const int f = Monster2Frame(Monster2Phase); f >= 0) Monster2image->picture = monster2_frames_[static_cast<size_t>(f)];
}

}  // namespace kirpo
