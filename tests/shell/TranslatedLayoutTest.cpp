// The German texts in the real layouts, measured with the game's own font: every label stays in its
// box and clear of the others, and the texts drawn over the play-field fit the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Tr.h"
#include "editor/EditorScreen.h"
#include "game/Game.h"
#include "game/Hud.h"
#include "platform/Host.h"
#include "scores/HiScoreFile.h"
#include "scores/NameEntryForm.h"
#include "scores/NameEntryText.h"
#include "shell/AppFixture.h"
#include "startmenu/StartForm.h"
#include "support/Language.h"

namespace kirpo {
namespace {

// A pixel of slack for the rounding of scaled boxes.
constexpr float kSlack = 1.0f;
// Window sizes the picture is drawn at: the smallest usual window, the start size, full HD-ish.
constexpr int kSizes[][2] = {{640, 400}, {960, 600}, {1920, 1200}};

struct Placed {
  const Widget* w;
  RectF box, ink;
};

// Where Form::Draw puts the label's box and its text on the canvas.
Placed Place(const Form& f, const Widget& w, Canvas& c) {
  const float sx = c.Width() / f.DesignWidth(), sy = c.Height() / f.DesignHeight();
  const RectF box{w.x * sx, w.y * sy, (w.x + w.w) * sx, (w.y + w.h) * sy};
  const SizeF m = c.MeasureText(w.text, w.font_size * sy, w.bold);
  float x = box.left, y = box.top;
  if (w.align == TextAlign::Center) x = box.left + (box.Width() - m.width) / 2;
  if (w.align == TextAlign::Trailing) x = box.right - m.width;
  if (w.valign == TextAlign::Center) y = box.top + (box.Height() - m.height) / 2;
  if (w.valign == TextAlign::Trailing) y = box.bottom - m.height;
  return {&w, box, RectF{x, y, x + m.width, y + m.height}};
}

bool Overlap(const RectF& a, const RectF& b) {
  return a.left + kSlack < b.right && b.left + kSlack < a.right && a.top + kSlack < b.bottom &&
         b.top + kSlack < a.bottom;
}

// Every shown label whose text runs out of its box sideways, or into another shown label's text.
// Heights are the font's whole line (accents above capitals, descenders), so a text may reach
// over its box's top or bottom by the line's spare room; the sideways fit is what a longer
// translation breaks.
std::vector<std::string> LayoutFaults(const Form& f, Canvas& c) {
  std::vector<Placed> shown;
  for (const auto& wp : f.Widgets())
    if (wp->kind == Widget::Kind::Label && wp->IsShown() && !wp->text.empty()) shown.push_back(Place(f, *wp, c));
  std::vector<std::string> faults;
  for (const Placed& p : shown) {
    if (p.ink.left < p.box.left - kSlack || p.ink.right > p.box.right + kSlack) {
      std::ostringstream out;
      out << p.w->name << " \"" << p.w->text << "\" is " << p.ink.Width() << " px wide, its box " << p.box.Width();
      faults.push_back(out.str());
    }
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (Overlap(shown[i].ink, shown[j].ink))
        faults.push_back(shown[i].w->name + " \"" + shown[i].w->text + "\" runs into " + shown[j].w->name + " \"" +
                         shown[j].w->text + "\"");
  return faults;
}

struct TranslatedLayoutTest : test::AppFixture {
  std::unique_ptr<test::ScopedLanguage> language;
  void SetUp() override {
    // Before the layouts exist: they take their texts when they are built.
    language = std::make_unique<test::ScopedLanguage>("de");
    test::AppFixture::SetUp();
    app->StartUp();
  }
  void TearDown() override {
    app.reset();
    language.reset();
  }
  Game& G() { return app->G(); }

  // The faults of the form in every state, at every window size; each state is set by a step
  // and named for the message.
  struct State {
    const char* name;
    std::function<void()> set;
  };
  void ExpectFits(const Form& form, const std::vector<State>& states) {
    for (const auto& size : kSizes) {
      std::unique_ptr<Host> canvas_host = CreateOffscreenHost(size[0], size[1]);
      ASSERT_TRUE(canvas_host);
      for (const State& s : states) {
        s.set();
        for (const std::string& fault : LayoutFaults(form, canvas_host->GetCanvas()))
          ADD_FAILURE() << size[0] << "x" << size[1] << ", " << s.name << ": " << fault;
      }
    }
  }
};

TEST_F(TranslatedLayoutTest, TheGermanCatalogueIsTheOneInUse) {
  // Otherwise every other check here would measure the English texts.
  EXPECT_STREQ(Tr("New Game"), "Neues Spiel");
  EXPECT_EQ(G().mf.f1ScoreLabel->text, "PUNKTE");
  EXPECT_EQ(app->GetNameEntryForm()->EYNLabel->text, "Gib deinen Namen ein");
}

TEST_F(TranslatedLayoutTest, HeadUpDisplayLabelsFitTheirBoxes) {
  MainForm& mf = G().mf;
  std::vector<State> states;
  // The difficulty label shows every name it can take, the numbers their widest values.
  for (const char* name : {DifficultyCaps[0], DifficultyCaps[1], DifficultyCaps[2], N_("TRAINING")})
    states.push_back({name, [&mf, name] {
                        mf.f1Difficulty->text = Tr(name);
                        mf.f1Score->text = mf.f1Hiscore->text = "OOOOOOO";
                        mf.f1Mission->text = "57";
                        mf.f1Bonus->text = "OOOOO";
                      }});
  ExpectFits(mf.form, states);
}

TEST_F(TranslatedLayoutTest, StartMenuLabelsFitTheirBoxes) {
  StartForm& menu = *app->GetStartForm();
  menu.form.on_show();
  const auto page = [&menu](Widget* shown) {
    for (Widget* p : {menu.p_main, menu.p_difficulty, menu.p_training, menu.p_options}) p->visible = p == shown;
  };
  Widget* level = menu.form.Find("LevelLabel");
  Widget* options_message = menu.form.Find("OptionsMessage");
  ASSERT_TRUE(level && options_message);
  ExpectFits(menu.form, {{"main page", [&] { page(menu.p_main); }},
                         {"difficulty page", [&] { page(menu.p_difficulty); }},
                         {"training page",
                          [&] {
                            page(menu.p_training);
                            level->text = TrWith("Level %s", {"57"});
                          }},
                         {"link not yet live", [&] { menu.BratwickLink->text = Tr("Comming soon..."); }},
                         {"options page", [&] { page(menu.p_options); }},
                         {"options, the longest message", [&] {
                            page(menu.p_options);
                            std::string text =
                                Tr("Press a pad button for \"%1\". Back or Esc cancels, Backspace empties.");
                            text.replace(text.find("%1"), 2, Tr("Walk right"));
                            options_message->text = text;
                          }}});
}

TEST_F(TranslatedLayoutTest, NameEntryLabelsFitTheirBoxes) {
  NameEntryForm& entry = *app->GetNameEntryForm();
  std::vector<State> states;
  for (int rank : {0, 9})
    states.push_back({"a title", [&entry, rank] {
                        entry.PNPTitel->text = NameEntryTitle(rank);
                        entry.PlayersName->text = std::string(MaxNameLength, 'W');
                      }});
  ExpectFits(entry.form, states);
}

TEST_F(TranslatedLayoutTest, EditorLabelsFitTheirBoxes) {
  EditorScreen& editor = *app->GetEditor();
  editor.OpenNew();
  Widget* message = editor.form.Find("EditorMessage");
  Widget* name = editor.form.Find("EditorNameText");
  Widget* question = editor.form.Find("EditorQuestion");
  Widget* question_text = editor.form.Find("EditorQuestionText");
  ASSERT_TRUE(message && name && question && question_text);
  const std::string longest_name(LevelDraft::MaxNameLength, 'W');
  std::vector<State> states;
  // The longest things the message line says: each figure chosen or moved, and every refusal.
  for (const DraftFigure& f : Palette()) {
    states.push_back({"chosen", [message, f] { message->text = TrWith("Chosen: %s", {FigureTitle(f)}); }});
    states.push_back({"moving", [message, f] {
                        message->text = TrWith("Moving %s: Enter puts it down, Esc cancels.", {FigureTitle(f)});
                      }});
  }
  for (const char* said : {N_("This cell is taken: erase or move its figure first."),
                           N_("A level has one start: the cook always walks in at the top left."),
                           N_("A name holds only letters A to Z, digits, '-' and '_'."),
                           N_("Arrows move, Enter places, Delete erases, PageUp and PageDown choose the figure.")})
    states.push_back({said, [message, said] { message->text = Tr(said); }});
  states.push_back({"saved", [message, longest_name] {
                      message->text =
                          TrWith("Saved as %s", {"/home/someone/.local/share/KIRPO/levels/" + longest_name + ".txt"});
                    }});
  states.push_back({"longest name", [name, longest_name] { name->text = longest_name + "_"; }});
  states.push_back({"replace question", [question, question_text, longest_name] {
                      question->visible = true;
                      question_text->text = TrWith("\"%s\" exists already. Replace it?", {longest_name});
                    }});
  ExpectFits(editor.form, states);
}

TEST_F(TranslatedLayoutTest, TextsOverThePictureAndHintsFitTheWindow) {
  // Texts drawn straight onto the picture, with their size in design units (1920 wide) and the
  // width they are centred in: the whole picture, or the play-field left of the 256-unit panel.
  struct Drawn {
    std::string text;
    int size;
    bool field_only;
  };
  const std::vector<Drawn> drawn = {
      {Tr("GAME OVER"), 96, false},
      {Tr("OUT OF TIME"), 96, false},
      {Tr("Congratulation - all done !"), 96, false},
      {TrWith("Level %s completed !", {"57"}), 96, false},
      {Tr("PAUSED"), 96, false},
      {Tr("Killed by enemy"), 96, false},
      {Tr("Out of time"), 96, false},
      {Tr("Game aborted"), 96, false},
      {Tr("Killed by user"), 96, false},
      {Tr("Quit the game?"), 96, false},
      {Tr("Enter or Esc: quit    any other key: play on"), 40, false},
      {Tr("High Scores"), 72, true},
      {"  " + std::string(Tr(GoalLineText)) + "  ", 44, true},
      {Tr(SplashInvitationText), 50, true},
  };
  std::vector<std::string> hints;
  for (const Form* f : std::initializer_list<const Form*>{&G().mf.form, &app->GetStartForm()->form,
                                                          &app->GetNameEntryForm()->form, &app->GetEditor()->form})
    for (const auto& w : f->Widgets())
      if (!w->hint.empty()) hints.push_back(w->hint);
  ASSERT_GT(hints.size(), 10u);
  for (const auto& size : kSizes) {
    std::unique_ptr<Host> host_at = CreateOffscreenHost(size[0], size[1]);
    ASSERT_TRUE(host_at);
    Canvas& c = host_at->GetCanvas();
    const float scale = c.Width() / 1920.0f;
    for (const Drawn& d : drawn) {
      const float room = c.Width() - (d.field_only ? 256 * scale : 0);
      EXPECT_LE(c.MeasureText(d.text, d.size * scale, true).width, room) << size[0] << "x" << size[1] << ": " << d.text;
    }
    // A hint box keeps 10 pixels from the window's edge.
    const float hint_size = std::max(12.0f, 16.0f * c.Height() / 600.0f);
    for (const std::string& hint : hints)
      EXPECT_LE(c.MeasureText(hint, hint_size, false).width + 10, c.Width())
          << size[0] << "x" << size[1] << ": " << hint;
  }
}

}  // namespace
}  // namespace kirpo
