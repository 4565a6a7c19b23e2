#include "core/ui_manager.h"
#include "core/game_manager.h"
#include "services/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "core/answer_saves.h"
#include "core/board_factory.h"
#include "core/connection_object.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/store.h"
#include "framework/camera_move.h"
#include "framework/text_format.h"
#include "core/lines.h"
#include "platform/ui.h"
#include "framework/uanim.h"
#include "framework/umath.h"
#include "framework/utf.h"
#include "core/menu_link.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "services/analytics.h"

namespace mw {

namespace {
std::string VecText(Vec2 v) { return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ")"; }
}  // namespace

WordObject* GameManager::Word(int32_t id) {
  WordObject** wo = levelData.find(id);
  return wo ? *wo : nullptr;
}

std::string GameManager::GetConnectionID(int32_t a, int32_t b) {
  return std::to_string(std::min(a, b)) + "-" + std::to_string(std::max(a, b));
}

ConnectionState GameManager::GetConnectionState(WordState a, WordState b) {
  if (WordObject::IsOpen(a)) return b == WordState::Solved ? ConnectionState::Active : ConnectionState::Invisible;
  if (a == WordState::Solved) return b == WordState::Solved ? ConnectionState::Solved : ConnectionState::Active;
  return ConnectionState::Invisible;
}

const WordData* GameManager::RunningWord(int32_t id) {
  WordObject* wo = gm ? Word(id) : nullptr;
  return wo ? &wo->data : nullptr;
}

std::vector<WordObject*> GameManager::GetWords(const std::vector<int32_t>& ids) {
  std::vector<WordObject*> out;
  for (int32_t id : ids)
    if (WordObject* wo = Word(id)) out.push_back(wo);
  return out;
}

namespace {
// Adds a word's revealed and total letters (start words count for nothing).
void CountLetters(const WordData& w, int& correct, int& letters) {
  if (w.type == WordData::Type::StartWord) return;
  int c = 0, l = 0;
  w.GetCorrectCount(c, l);
  correct += c;
  letters += l;
}
// A level of start words only has no letters: not a number, never complete.
float Progress(int correct, int letters) { return static_cast<float>(correct) / static_cast<float>(letters); }
// The word list of the last save, kept so the next one allocates nothing for it.
std::vector<const WordData*> g_saveWords;
}  // namespace

float GameManager::CalculateProgress() {
  int correct = 0, letters = 0;
  for (auto& [id, wo] : levelData)
    if (wo) CountLetters(wo->data, correct, letters);
  return Progress(correct, letters);
}

bool GameManager::SerializeProgress() {
  const std::shared_ptr<LevelData> level = LevelData::current;
  if (!level) return false;
  Vec2 viewPoint;
  float size = CameraMove::orthSize;
  if (CameraMove* cam = CameraMove::cm) viewPoint = cam->camTargetPos;
  // The point stored is where the camera stands: a resumed level opens exactly there.
  // One walk over the boxes gives the file, the progress and the rewards: an answer comes after
  // the player has thought for a while, and every box visited then is a fetch from memory.
  // (Taken out while in use, so a save made from within this one gets a list of its own.)
  std::vector<const WordData*> words = std::move(g_saveWords);
  words.clear();
  words.reserve(levelData.size());
  // The boxes lie far apart and, after that pause, out of the caches: all of them are asked
  // for at once, then their texts, so the walk below waits for memory twice instead of per box.
  for (auto& [id, wo] : levelData)
    if (wo) {
      __builtin_prefetch(&wo->data.answer);
      __builtin_prefetch(&wo->data.current);
    }
  for (auto& [id, wo] : levelData)
    if (wo) {
      __builtin_prefetch(wo->data.answer.data());
      __builtin_prefetch(wo->data.current.data());
    }
  int correct = 0, letters = 0;
  for (auto& [id, wo] : levelData) {
    if (!wo) continue;
    words.push_back(&wo->data);
    CountLetters(wo->data, correct, letters);
  }
  // The progress first: what it says was solved is what the rewards and counts follow.
  const bool saved = LevelLoader::SerializeProgress(*level, Progress(correct, letters), viewPoint, size, words);
  if (saved) AnswerSaves::SettleRunningLevel(words);
  g_saveWords = std::move(words);
  return saved;
}

// --- lifecycle

void GameManager::Awake() {
  gm = this;
  RevealTarget::Install(this);
}

std::optional<int> GameManager::SelectedWordUnsolvedLetters() const {
  if (!WordObject::activeWord) return std::nullopt;
  int correct = 0, letters = 0;
  WordObject::activeWord->data.GetCorrectCount(correct, letters);
  return letters - correct;
}

void GameManager::UnselectActiveWord(bool forceUnselect) {
  // A stale board (another running level has taken over) drops nothing.
  if (gm != this) return;
  if (UIManager::ui)
    UIManager::ui->UnselectActiveWord(forceUnselect);
  else
    WordObject::SetActiveWord(nullptr);
}

void GameManager::Start() {
  if (Store::s) Store::s->Init();
  WordObject::SetActiveWord(nullptr);
  LoadActiveLevel();
}

void GameManager::OnDestroy() {
  if (gm != this) return;
  gm = nullptr;
  RevealTarget::Uninstall(this);
  // Rewards stored with their answers but still on their way to a counter arrive at once.
  if (ItemManager::im) ItemManager::im->SyncVisualCounts();
  levelData.clear();
  connections.clear();
  WordObject::activeWord = nullptr;
  if (CameraMove::cm && CameraMove::cm->selection == this) CameraMove::cm->selection = nullptr;
}

void GameManager::OnApplicationFocus(bool focus) {
  if (focus) return;
  AnalyticsSender::SendPlayerStats();
}

void GameManager::OpenLevelSummary() {
  LevelDetails* details = LevelDetails::Get();
  if (!details) {
    Log::Warning("OpenLevelSummary: no level details panel in this scene");
    return;
  }
  details->ShowDetails(LevelData::current ? LevelData::current : std::make_shared<LevelData>());
}

void GameManager::ClearBoard() {
  // Boxes and lines of an earlier load go at once, so the maps never point at them.
  for (auto& [id, wo] : levelData)
    if (wo && wo->node()) wo->node()->DestroyImmediate();
  for (auto& [key, line] : connections)
    if (line && line->node()) line->node()->DestroyImmediate();
  levelData.clear();
  connections.clear();
  WordObject::activeWord = nullptr;
}

void GameManager::LoadActiveLevel() {
  if (!LevelData::current) {
    if (!loadLevel) return;
    LevelData::current = loadLevel;
  }
  const std::shared_ptr<LevelData> level = LevelData::current;
  finishScheduled_ = false;
  ClearBoard();
  if (!wordButtons) wordButtons = node();
  if (!wordTexts) wordTexts = wordButtons;
  if (!connectParent) connectParent = wordButtons;
  if (!refWordButton) refWordButton = BoardFactory::WordButton;
  if (!refWordText) refWordText = BoardFactory::WordText;
  if (!refConnection) refConnection = BoardFactory::ConnectionLine;

  std::vector<Vec2> startPositions;
  Bounds2D bounds = Bounds2D::min;

  for (const auto& [id, record] : level->levelData) {
    std::unique_ptr<Node> made = refWordButton();
    Node* n = wordButtons->AddChild(std::move(made));
    const Vec2 requested{positionScale.x * record.position.x, positionScale.y * record.position.y};
    SetBoardPosition(n, requested);
    n->name = "word: [" + std::to_string(id) + "]";
    WordObject* wo = n->GetComponent<WordObject>();
    if (!wo) {
      Log::Error("word template without a word box: " + n->name);
      n->DestroyImmediate();
      continue;
    }
    wo->SetWordData(record, refWordText, wordTexts);
    levelData.insert(id, wo);
    const Vec2 actual = wo->position();
    if (std::fabs(actual.x - requested.x) > 1e-3f || std::fabs(actual.y - requested.y) > 1e-3f)
      Log::Info("<color=yellow>CREATE _ _ ASF: " + n->name + " - " + VecText(requested) + " - " + VecText(actual) +
                "</color>");
    if (record.type == WordData::Type::StartWord) {
      startPositions.push_back(actual);
      wo->data.current = wo->data.answer;
    }
  }

  CameraMove::SpectateTarget(UMath::AveragePos(startPositions), true);

  const std::optional<std::string> header =
      LevelLoader::DeserializeProgress(*level, [](int32_t id) -> WordData* {
        WordObject* wo = Word(id);
        return wo ? &wo->data : nullptr;
      });

  for (auto& [id, wo] : levelData) {
    if (wo->data.state != WordState::Invisible) bounds.EditBoundsToSurroundPosition(wo->position());
    wo->UpdateWord(true);
  }

  CameraMove::SetCameraBounds(bounds);
  if (CameraMove* cam = CameraMove::cm) cam->SetCameraSize(500);
  std::optional<Vec2> view = header ? LevelLoader::ProgressViewPoint(*header) : std::nullopt;
  if (view) {
    // Where the player left it, zoom included.
    const std::vector<std::string_view> fields = SplitFields(*header, '#');
    float size = 0;
    if (fields.size() > 3 && ParseFloat(fields[3], &size) && size > 0)
      CameraMove::SpectateView({*view, size}, true);
    else
      CameraMove::SpectateTarget(*view, true);
    // ... framed from there as a fresh open is, once the interface has its layout: a level left
    // with a word open (the camera looking past it, zoomed in) comes back with its open boxes in view.
    FrameBoard(true, false, true);
    UAnim::TimedCallback(node(), [] { FrameBoard(true, false, true); }, 0);
  } else if (CameraMove* cam = CameraMove::cm) {
    cam->SetCameraSize(cam->minSize * 2);
    // Framed once the interface has its first layout, so the top bar's height is known.
    FrameBoard(true, true);
    UAnim::TimedCallback(node(), [] { FrameBoard(true, true); }, 0);
  }

  connections.clear();
  std::vector<int32_t> solved;
  for (auto& [id, wo] : levelData)
    if (wo->data.state == WordState::Solved) solved.push_back(id);
  for (int32_t id : solved) SetSolved(id, false);

  if (UIManager::ui) UIManager::ui->UpdateProgress();
  // What a crash left owing (of this level or the one played before) is paid now.
  AnswerSaves::RunningLevelLoaded();
  loaded_ = true;
}

void GameManager::FrameBoard(bool instant, bool fresh, bool resumed) {
  CameraMove* cam = CameraMove::cm;
  Engine* e = Engine::Get();
  if (!cam || !cam->mainCamera || !e || levelData.empty()) return;
  const Vec2 canvas = e->canvasSize();
  struct Box {
    Rect rect;
    bool start;
    float distance;
  };
  std::vector<Box> boxes;
  std::vector<Vec2> starts, open;
  for (auto& [id, wo] : levelData) {
    if (!wo || wo->data.state == WordState::Invisible) continue;
    // The box as it stands once shown, whatever its pop-in animation does meanwhile.
    const Vec2 extent = wo->Box()->sizeDelta * wo->restScale();
    const Vec2 c = wo->position();
    const Rect board{c.x - extent.x / 2, c.y - extent.y / 2, extent.x, extent.y};
    const bool start = wo->data.type == WordData::Type::StartWord;
    if (start) starts.push_back(board.center());
    const bool toGuess = wo->data.state != WordState::Solved;
    if (toGuess) open.push_back(board.center());
    // A fresh level frames its start words first; a resumed one the words still to guess.
    boxes.push_back({board, fresh ? start : resumed && toGuess, 0});
  }
  Vec2 anchor = cam->camTargetPos;
  if (fresh && !starts.empty()) anchor = UMath::AveragePos(starts);
  if (resumed && !open.empty()) anchor = UMath::AveragePos(open);
  for (Box& b : boxes) b.distance = Vec2::Distance(b.rect.center(), anchor);
  std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
    if (a.start != b.start) return a.start;
    return a.distance < b.distance;
  });
  std::vector<Rect> rects;
  rects.reserve(boxes.size());
  for (const Box& b : boxes) rects.push_back(b.rect);
  const Rect free = UIManager::ui ? UIManager::ui->FreeBoardArea() : Rect{0, 0, canvas.x, canvas.y};
  const CameraMove::View v = CameraMove::FrameBoxes(rects, free, canvas, cam->readableScale, cam->framedScale);
  CameraMove::SpectateView(v, instant);
}

void GameManager::SetSolved(int32_t solvedWord, bool animate) {
  WordObject* wo = Word(solvedWord);
  if (!wo) {
    Log::Error("SetSolved: no word " + std::to_string(solvedWord) + " in the running level");
    return;
  }
  wo->SetState(WordState::Solved, animate, true);
  wo->data.current = ToUpper(wo->data.answer);

  if (UIManager::ui) UIManager::ui->UpdateProgress();

  for (int32_t nid : wo->data.neighbours) {
    WordObject* other = Word(nid);
    if (!other) continue;
    const std::string key = GetConnectionID(solvedWord, nid);
    auto it = connections.find(key);
    if (it != connections.end()) {
      if (it->second) it->second->SetSolved();
      continue;
    }
    GameManager* self = gm;
    Node* parent = self && self->connectParent ? self->connectParent : wo->node()->parent();
    NodeFactory factory = self && self->refConnection ? self->refConnection : NodeFactory(BoardFactory::ConnectionLine);
    Node* lineNode = parent->AddChild(factory());
    lineNode->name = "Connection: " + key;
    ConnectionObject* line = lineNode->GetComponent<ConnectionObject>();
    const bool neighbourSolved = other->data.state == WordState::Solved;
    Connection c(solvedWord, nid, wo->position(), other->position(),
                 neighbourSolved ? ConnectionState::Solved : ConnectionState::Active);
    if (other->data.state == WordState::Invisible) {
      if (animate && self) {
        // Opened a second later, when the line has grown; a word opened or solved
        // meanwhile keeps the state it has.
        UAnim::TimedCallback(
            self->node(),
            [nid] {
              WordObject* n = Word(nid);
              if (n && n->data.state == WordState::Invisible) n->SetState(WordState::Active, true, true);
            },
            1);
      } else {
        other->SetState(WordState::Active, false, true);
      }
      CameraMove::SetPointToCameraBounds(other->position());
    }
    if (line) {
      line->SetConnection(c, animate, nullptr);
    } else {
      Log::Error("connection template without a line: " + lineNode->name);
    }
    connections[key] = line;
  }

  if (animate) TryGameFinished();
}

void GameManager::TryGameFinished() {
  const std::shared_ptr<LevelData> level = LevelData::current;
  if (!level || !gm) return;
  const auto it = LevelLoader::levelProgress.find(LevelLoader::ProgressKey(level->name));
  const float stored = it == LevelLoader::levelProgress.end() ? 0 : it->second;
  if (!(CalculateProgress() >= 1 && stored < 1)) return;
  // One completion per run of the level, however often the last solve is reported.
  if (gm->finishScheduled_) return;
  gm->finishScheduled_ = true;
  GameManager* self = gm;
  UAnim::TimedCallback(
      self->node(),
      [self] {
        SoundManager::PlayOneShot("level_cleared", 1);
        if (ClearedPanel* panel = self->levelClearedPanel)
          panel->ShowLevelCleared();
        else
          Log::Warning("Level cleared with no level-cleared panel in the scene");
        if (self->screenExp) self->screenExp->SetActive(true);
      },
      1);
}

}  // namespace mw
