#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Timer.h"
#include "engine/Vector2D.h"
#include "gameplay/FocusQueueEntry.h"
#include "gameplay/SlashRecord.h"

class AnimationSpriteCom;
class SpriteComponent;

enum SlashPhase : int { SLASH_PHASE_NONE = 0, SLASH_PHASE_BEGUN = 1, SLASH_PHASE_RELEASED = 2 };

// Which line and effect sprite of the slash object shows a stroke.
enum LineStyle : int { LINE_HORIZONTAL = 0, LINE_VERTICAL = 1, LINE_DIAGONAL = 2 };

// Which sprite of the partner object flies a stroke.
enum PartnerPose : int { POSE_HORIZONTAL = 0, POSE_UP = 1, POSE_DIAGONAL = 2, POSE_DOWN = 3 };

// Draws the player's sword strokes from press to release and turns each into
// one collision pass of its slash object once its blade effect has faded far
// enough. In focus mode the strokes are queued and released together when
// focus mode ends. Writes "Slash_Log.txt" when it goes away.
class PlayerSlashBehaviour : public Component<PlayerSlashBehaviour> {
 public:
  PlayerSlashBehaviour();
  ~PlayerSlashBehaviour() override;
  void Initialize() override;

  // Mouse positions in world coordinates.
  void Begin(Vector2D mouse);
  void Drag(Vector2D mouse);
  void Release(Vector2D mouse);

  static int ClassifyDirection(float angle);
  static int LineStyleOf(float angle);
  static int PartnerPoseOf(float angle);

  void PollDamage();
  void ArmCollider(int record);
  void DisarmCollider(int record);
  void OnFocusChanged(bool on);

  // The objects of `collider`'s contacts that are enemies still open to harm,
  // once per touching shape pair.
  static int CountVulnerableEnemies(const std::vector<GameObject*>& contacts);

  std::vector<SlashRecord> records;
  int currentRecord = 0;
  unsigned upCount = 0;
  unsigned downCount = 0;
  unsigned diagonalCount = 0;
  unsigned horizontalCount = 0;
  int phase = SLASH_PHASE_NONE;
  std::vector<FocusQueueEntry> focusQueue;
  Timer<PlayerSlashBehaviour>* damagePollTimer = nullptr;  // owned by TimerManager
  Timer<PlayerSlashBehaviour>* cooldownTimer = nullptr;    // owned by TimerManager
  Vector2D startPoint;  // camera-relative
  Vector2D endPoint;    // camera-relative
  int focusListenerId = -1;

  std::string slashJSON;
  std::string rureridiJSON;
  float minSlashDist = 0.0f;
  float slashThickness = 0.0f;
  float fadeDuration = 0.0f;
  float rureridiFadeDuration = 0.0f;
  float dmgApplyAtAlpha = 0.0f;
  float slashCD = 0.0f;
  int maxFocusSlash = 0;
  int focusCount = 0;
  bool allowed = true;

 private:
  int AcquireSlashRecord();
  void PlaceLine(SlashRecord& record, Vector2D start, Vector2D end, float angle);
  void PlaceSegments(SlashRecord& record, Vector2D mouse);
  void OnPartnerReleaseEnd(SpriteComponent* sprite, Vector2D end);
  void OnPartnerArrive(SpriteComponent* sprite);
  void OnPartnerAttackEnd(SpriteComponent* sprite);
  // Sets the "release" end callback of the sprite; false when it has none.
  bool BindReleaseEnd(SpriteComponent* sprite, Vector2D end);
  void StartFade(AnimationSpriteCom* effect);
  void CountStroke(int direction);
  void WriteLog() const;
  SpriteComponent* PartnerSprite(const SlashRecord& record, int pose) const;

  // Callbacks stored in other objects' animation records check it, since
  // those objects may outlive this component.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

int RegisterPlayerSlashBehaviourProperties();
