#include "game/GameFrame.h"

#include <exception>
#include <string>

#include "common/Consts.h"
#include "common/Errors.h"
#include "common/Rounding.h"
#include "common/Tr.h"
#include "game/AttractDemo.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Hud.h"
#include "game/Movement.h"
#include "levels/LevelBuild.h"
#include "levels/UserLevels.h"
#include "platform/Clock.h"
#include "scores/HiScoreScreen.h"
#include "scores/HiScores.h"
#include "sprites/SpriteDraw.h"
#include "sprites/SpriteOps.h"

namespace kirpo {

namespace {

// The attract mode's splash and table keep the wall clock; everything of play runs on game time.
int64_t WallSince(int64_t t) { return TicksBetween(GameTicks(), t); }
int64_t Since(const GameState& st, int64_t t) { return TicksBetween(st.Now(), t); }

constexpr int64_t SplashMs = 10000;
constexpr int64_t HiScoresShownMs = 10000;

bool IsOneOf(int32_t typ, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (typ == t) return true;
  return false;
}

void DrawFigureOverCanvas(const Game& g, Canvas& c, int figure) {
  const Bitmap* b = g.figures.Figure(figure);
  if (!b || b->Empty()) return;
  c.DrawBitmap(*b, RectF{0, 0, float(b->Width()), float(b->Height())}, RectF{0, 0, float(c.Width()), float(c.Height())},
               g.PboxOpacity);
}

// Doors, balls, mushrooms and blocks take their figure again and re-enter the map.
void RefreshLevelImages(Game& g) {
  for (TSprite& s : g.world.Sprites()) {
    if (!IsOneOf(s.Typ, {TypDoor, TypBBall, TypRBall, TypPilz, TypStein})) continue;
    s.ImageIndex = s.FigNr;
    if (s.Visible && s.ImageIndex >= 0) MapSprite(g, s, true);
  }
}

// The sprites the picture shows: layer -1 under the rest, then layers 1 to 18.
bool OnAShownLayer(const TSprite& s) { return s.Z == -1 || (s.Z >= 1 && s.Z <= 18); }

bool Shown(const GameState& st, const TSprite& s) {
  if (!OnAShownLayer(s) || !s.Visible || s.ImageIndex < 0 || s.Typ == TypDied || s.Typ == TypIgn) return false;
  return !(s.Typ == TypRunner && st.Tot);
}

// Turned sprites, and those whose outline is not their own (the thrown mushroom), are drawn turned.
bool DrawnTurned(const TSprite& s) { return s.Typ == TypSchussK || Round(s.Angle) != 0; }

// The turning and the pattern animation of what the picture shows, once a frame, whether the frame
// is drawn or not.
void AnimateSprites(Game& g) {
  for (TSprite& s : g.world.Sprites()) {
    if (!Shown(g.st, s)) continue;
    s.ImageNr = s.FigNr;
    if (DrawnTurned(s) && Since(g.st, s.LastAnimation) >= s.AnimSpeed) {
      s.LastAnimation = g.st.Now();
      s.Angle += s.AngleTick;
    }
    s.ActualScaleProz = 100;
    // Rotation and animation share LastAnimation: a sprite that turned now waits to change pattern.
    if (s.AnimActive && Since(g.st, s.LastAnimation) >= s.AnimSpeed) {
      s.LastAnimation = g.st.Now();
      if (s.PatternIndex < s.AnimStop)
        ++s.PatternIndex;
      else if (s.AnimLoop)
        s.PatternIndex = s.AnimStart;
      else
        s.AnimActive = false;
    }
  }
}

void DrawLayer(const Game& g, Canvas& c, int32_t z) {
  for (const TSprite& s : g.world.Sprites()) {
    if (s.Z != z || !Shown(g.st, s)) continue;
    const RectF r{float(Round(s.X)), float(Round(s.Y)), float(Round(s.X + s.PatternWidth)),
                  float(Round(s.Y + s.PatternHeight))};
    if (DrawnTurned(s))
      DrawRotate(g, c, s, r.left, r.top, r.right, r.bottom, s.PatternIndex, float(Round(s.Angle)), 1.0f);
    else if (s.Typ != TypStein)  // blocks live in the background picture
      DrawAlpha(g, c, s, r, s.Transpar0124);
  }
}

// The log keeps the English text; the player reads the translation. watching: a replay the player
// watches ends as the game it was recorded in did, not as a demo.
std::string EndText(const GameState& st, bool watching, bool translated) {
  const auto tr = [translated](const char* english) { return translated ? Tr(english) : english; };
  if (st.MissionCompleted) {
    if (st.Level == LastLevel) return tr(N_("Congratulation - all done !"));
    if (st.Demomode && !watching) return tr(N_("GAME OVER"));
    if (Since(st, st.MissionCompletedAt) < 2500) {
      const std::string level = IsUserLevel(st.Level) ? "\"" + UserLevelName(st.Level) + "\"" : std::to_string(st.Level + 1);
      return translated ? TrWith("Level %s completed !", {level}) : "Level " + level + " completed !";
    }
    return "";
  }
  if (st.Runner < 0) return tr(N_("GAME OVER"));
  return st.TimeBonus < 10 ? tr(N_("OUT OF TIME")) : st.KillReason.empty() ? "" : tr(st.KillReason.c_str());
}

bool EndOfAttemptShown(const GameState& st) { return (st.Tot && !st.Demomode) || st.MissionCompleted; }
bool LevelPictureShown(const GameState& st) {
  return st.MissionCompleted && !st.Demomode && Since(st, st.MissionCompletedAt) >= 3000;
}

// Any key but a function key (pause, full screen, screenshot, help) ends a watched replay.
bool WatchEndingKey(const GameState& st) {
  for (int vk = 1; vk < 256; ++vk)
    if (st.KeyDown(vk) && (vk < VK_F1 || vk > VK_F12)) return true;
  return false;
}

void EndOfAttempt(Game& g) {
  GameState& st = g.st;
  WriteLog("--    (tot) and not(Demomode)) or (MissionCompleted)");
  if (st.MissionCompleted)
    if (TSprite* runner = g.RunnerSprite()) RunnerCheer(g, *runner);
  // The text blinks: shown a quarter second, hidden the next.
  st.EndTextShown = (st.Now() & 256) == 0;
  if (st.EndTextShown) WriteLog("--    (tot) and not(Demomode)) : )" + EndText(st, g.WatchingReplay, false));
  if (LevelPictureShown(st)) AdvanceRotatingAngle(g);
}

void CountBonus(Game& g) {
  GameState& st = g.st;
  if (st.PilzCount > 0) {
    if (Since(st, st.BonusCountAt) < 500) return;
    st.BonusCountAt = st.Now();
    if (st.PilzCount <= 8)
      if (Widget* w = g.mf.IndicatorImages[static_cast<size_t>(st.PilzCount + 4)]) w->visible = false;
    st.PilzCount -= 1;
    st.Score = AddToScore(st.Score, 50);
  } else if (st.TimeBonus > 0) {
    if (Since(st, st.BonusCountAt) < 500) return;
    if (st.BonusCountAt == 0) g.sound->PlayMusik(nullptr, "count_money.wav");
    st.BonusCountAt = st.Now();
    const int32_t step = st.TimeBonus > 1000 ? 1000 : st.TimeBonus > 100 ? 100 : 10;
    st.Score = AddToScore(st.Score, step);
    st.TimeBonus -= step;
    if (st.TimeBonus <= 0) {
      g.sound->StopMusik(nullptr);
      st.BonusCountAt = 0;
      st.TimeBonus = 0;
    }
  }
}

// Steps 1 to 9 of a played frame; returns early right after a retry.
void PlayingBranch(Game& g, ShellRequest& request) {
  GameState& st = g.st;
  if (st.Demomode && st.DemoReplay && st.GameRunning) {
    if (g.DemoScriptFrame < 0) {
      BeginReplayDemo(g);
      // Its first update comes with the next frame, as in a game started on the level.
      st.LastUpdateAt = st.Now();
    } else if (!StepReplayDemo(g) || (st.Tot && Since(st, st.TotAt) > 3000)) {
      NextAttractDemo(g);
      return;
    }
  }
  if (!st.Demomode && st.GameRunning && g.PlayFrameHook) g.PlayFrameHook(g, false);
  if (st.GameRunning && Since(st, st.LastUpdateAt) >= st.UpdateInterval && !st.Tot && !st.MissionCompleted) {
    st.LastUpdateAt = st.Now();
    UpdatePass(g);
  }
  if (st.ShowGoalLine && st.RunnerReleasedAt != 0) {
    const TSprite* runner = g.RunnerSprite();
    if (runner && (runner->X != 52 + FieldOriginX || runner->Y != 208 + FieldOriginY)) {
      st.ShowGoalLine = false;
      g.settings.WriteIni("GoalShown", "1");
    }
  }
  AnimateSprites(g);
  g.Shows = Game::Picture::Play;
  UpdateHud(g);

  if (EndOfAttemptShown(st)) EndOfAttempt(g);

  if (st.StartGameRequested) {
    WriteLog("-  StartTheGame");
    st.StartGameRequested = false;
    st.Demomode = false;
    FreeSpriteEngine(g, true, false, false);
    NewGame(g, 1);
  }

  if (st.Tot && st.KochErlegtStatus == -1 && st.EndWaitStatus == -1 && Since(st, st.TotAt) > 5000) {
    if (InTestPlay(g)) {
      EndTestPlay(g, 1);  // one attempt: a test play is not retried
      return;
    }
    if (st.Runner >= 0) {
      RetryLevel(g);
      return;
    }
    if (IsUserLevel(st.Level) && !st.Demomode) {
      EndPlayersLevel(g);
      request = ShellRequest::StartMenu;
      return;
    }
    // While the name entry is up, the game over has been handled already.
    if (!st.NameEntryActive) {
      g.settings.WriteIni("Level", "0");
      st.ScoreDifficulty = st.Difficulty;
      if (BeginNameEntry(g)) request = ShellRequest::NameEntry;
    }
  }

  if (st.MissionCompleted) CountBonus(g);

  if (st.MissionCompleted && Since(st, st.MissionCompletedAt) >= 6000 && st.EndTextShown && st.TimeBonus <= 0 &&
      st.PilzCount == 0) {
    if (st.Level == LastLevel) {
      WriteLog("-  Level = 57 - 1");
      if (st.FinalPhase == 0) {
        st.FinalPhase = 1;
        st.FinalPhaseAt = st.Now();
      }
    } else if (InTestPlay(g)) {
      EndTestPlay(g, 0);
    } else if (IsUserLevel(st.Level) && !st.Demomode) {
      // A player's level stands alone: no level follows it.
      EndPlayersLevel(g);
      request = ShellRequest::StartMenu;
    } else {
      WriteLog("-  Nextlevel");
      if (st.Demomode) {
        NextAttractDemo(g);
      } else {
        FreeSpriteEngine(g, true, false, false);
        NewGame(g, 4);
      }
    }
  }
}

}  // namespace

void DrawPass(const Game& g, Canvas& c) {
  if (g.BackgroundBitmap && !g.BackgroundBitmap->Empty()) {
    const Bitmap& bg = *g.BackgroundBitmap;
    c.DrawBitmap(bg, RectF{0, 0, float(bg.Width()), float(bg.Height())},
                 RectF{0, 0, float(c.Width()), float(c.Height())}, g.PboxOpacity);
  }
  DrawLayer(g, c, -1);
  for (int32_t z = 1; z <= 18; ++z) DrawLayer(g, c, z);
}

void UpdatePass(Game& g) {
  SpriteWorld& w = g.world;
  for (int pass = 1; pass <= 4; ++pass) {
    // Sprites created during a pass join the next one.
    const int count = w.SpriteCount();
    for (int i = 0; i < count && i < w.SpriteCount(); ++i) {
      if (g.st.RefreshImages) {
        g.st.RefreshImages = false;
        RefreshLevelImages(g);
      }
      TSprite& s = w.At(i);
      if (Round(s.TypSpeed) < pass) continue;
      if (!IsOneOf(s.Typ, {TypRunner, TypDoor, TypStein})) MapSprite(g, s, false);
      if (s.Typ != TypDied) DoMove(g, s);
      if (!IsOneOf(s.Typ, {TypDied, TypStein, TypIgn}) && s.Visible && s.ImageIndex >= 0) MapSprite(g, s, true);
    }
  }
}

int64_t AttractStillPictureEndsAt(const Game& g) {
  const GameState& st = g.st;
  if (!st.Demomode || st.NameEntryActive || st.Paused || st.NavJump || st.NavLeft || st.NavRight || st.NavUp ||
      st.NavDown || st.StartMenuAt != 0)
    return 0;
  const int64_t now = GameTicks();
  if (st.ShowSplash && now - st.AppStartedAt < SplashMs) return st.AppStartedAt + SplashMs;
  if (!st.GameRunning || !st.ShowHiScores) return 0;
  const int64_t table = st.HiScoresShownAt + HiScorePictureMs;
  return now < table ? table : st.HiScoresShownAt + HiScoresShownMs + 1;
}

ShellRequest UpdateFrame(Game& g) {
  // Whatever the frame did, the head-up display shows it when the frame ends.
  struct SyncAtEnd {
    Game& g;
    ~SyncAtEnd() { SyncHud(g); }
  } sync_at_end{g};
  GameState& st = g.st;
  g.Shows = Game::Picture::Nothing;
  UpdateHud(g);

  if (st.Demomode && !st.NameEntryActive && st.StartMenuAt != 0 && GameTicks() >= st.StartMenuAt) {
    st.StartMenuAt = 0;
    st.ShowSplash = false;
    st.ShowHiScores = false;
    return ShellRequest::StartMenu;
  }
  if (st.Demomode && !st.NameEntryActive) {
    if (st.StartMenuAt == 0 && (st.KeyDown(VK_RETURN) || st.NavJump || st.NavLeft || st.NavRight || st.NavUp ||
                                st.NavDown || (g.WatchingReplay && WatchEndingKey(st)))) {
      // The start menu comes a moment later, so the press is seen to take; until then the attract
      // mode shows what it showed and takes no second press.
      st.StartMenuAt = GameTicks() + 750;
      st.KeyState[VK_RETURN] = 0;
    }
    if (st.StartMenuAt != 0) st.NavJump = st.NavLeft = st.NavRight = st.NavUp = st.NavDown = false;
    {
      const bool leaving_splash = st.StartMenuAt != 0 && !st.GameRunning;
      if (st.ShowSplash && (WallSince(st.AppStartedAt) < SplashMs || leaving_splash)) {
        g.Shows = Game::Picture::Splash;
        return ShellRequest::None;
      }
      if (!st.GameRunning) {
        st.GameRunning = true;
        st.LastCaptionAt = GameTicks();
      }
      if (st.ShowHiScores) {
        g.Shows = Game::Picture::HiScores;
        if (WallSince(st.HiScoresShownAt) > HiScoresShownMs) st.ShowHiScores = false;
        return ShellRequest::None;
      }
    }
  }

  if (!st.GameRunning) return ShellRequest::None;

  if (st.FinalPhase == 1) {
    if (Since(st, st.FinalPhaseAt) < 12000) {
      g.mf.form.visible = false;
      AdvanceRotatingAngle(g);
      g.Shows = Game::Picture::FinalPicture;
    } else {
      g.mf.form.visible = true;
      st.FinalPhase = 2;
      st.ScoreDifficulty = st.Difficulty;
      if (BeginNameEntry(g)) return ShellRequest::NameEntry;
    }
    return ShellRequest::None;
  }

  ShellRequest request = ShellRequest::None;
  try {
    PlayingBranch(g, request);
    // The frame's end: what a replay stopped here would report.
    if (!st.Demomode && g.PlayFrameHook) g.PlayFrameHook(g, true);
    if (st.CloseRequested) {
      st.GameRunning = false;
      request = ShellRequest::Close;
    }
  } catch (...) {
    RethrowAsFatal(ExitFrame, "Idle: ");
  }
  return request;
}

void DrawFrame(const Game& g, Canvas& c) {
  const GameState& st = g.st;
  c.Clear(0);
  if (st.Tot && Since(st, st.TotAt) < 500 && Since(st, st.TotAt) % 50 < 25) c.Clear(0xFFFFFF00);
  switch (g.Shows) {
    case Game::Picture::Nothing:
      return;
    case Game::Picture::Splash:
      DrawFigureOverCanvas(g, c, 48);
      DrawSplashInvitation(g, c);
      return;
    case Game::Picture::HiScores:
      DrawHiScoreTable(g, c);
      return;
    case Game::Picture::FinalPicture:
      DrawFinalPicture(g, c);
      return;
    case Game::Picture::Play:
      break;
  }
  DrawPass(g, c);
  if (st.ShowGoalLine && !st.Demomode && !st.Tot && !st.MissionCompleted) DrawGoalLine(g, c);
  if (st.Demomode && !g.WatchingReplay && (st.Now() & 512) == 0 && !st.MissionCompleted && !st.Tot)
    WriteEndText(g, c, Tr("GAME OVER"));
  if (!EndOfAttemptShown(st)) return;
  if (st.EndTextShown) WriteEndText(g, c, EndText(st, g.WatchingReplay, true));
  if (LevelPictureShown(st)) DrawLevelPicture(g, c, 34);
}

void PerformShellRequest(Game& g, ShellRequest request) {
  switch (request) {
    case ShellRequest::None:
      return;
    case ShellRequest::StartMenu:
      g.shell->ShowMainForm(false);
      g.shell->ShowStartForm();
      return;
    case ShellRequest::NameEntry:
      g.shell->ShowNameEntryForm();
      return;
    case ShellRequest::Close:
      g.shell->CloseNameEntry();
      g.shell->CloseMainForm();
      return;
  }
}

void GameAction(Game& g) {
  const ShellRequest request = UpdateFrame(g);
  if (g.PaintCanvas && !g.SkipDrawing) DrawFrame(g, *g.PaintCanvas);
  PerformShellRequest(g, request);
}

void RunnerCheer(Game& g, TSprite& runner) {
  struct Row {
    int dy;
    float angle;
    int image;
  };
  // Ten frames each: up and down tilted left, upright, tilted right, upright.
  static constexpr Row rows[8] = {{-1, -15, 24}, {1, -15, 24}, {-1, 0, 8}, {1, 0, 8},
                                  {-1, 15, 25},  {1, 15, 25},  {-1, 0, 8}, {1, 0, 8}};
  if (runner.rakm < 0 || runner.rakm > 79) runner.rakm = 0;
  const Row& row = rows[runner.rakm / 10];
  runner.Y += row.dy;
  runner.Angle = row.angle;
  SetImage(g, runner, row.image);
  runner.rakm += 1;
  if (runner.rakm > 79) runner.rakm = 0;
}

}  // namespace kirpo
