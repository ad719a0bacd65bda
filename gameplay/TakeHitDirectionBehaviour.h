#pragma once
#include <string>

#include "gameplay/TakeHitBehaviour.h"

// The take-hit behaviour of the guarding enemies: a stroke from a flagged
// direction, or from the side the guard faces, only strikes a spark.
class TakeHitDirectionBehaviour : public TakeHitBehaviour {
 public:
  // Makes the block effect when a state is there to hold it (else Initialize does).
  TakeHitDirectionBehaviour();
  ~TakeHitDirectionBehaviour() override;

  void Initialize() override;
  // Reads the properties, then listens to collisions.
  void Deserialize(const rapidjson::Value& data, int& index) override;

  virtual bool GetBlockUp() const { return blockUp; }
  virtual void SetBlockUp(bool on) { blockUp = on; }
  virtual bool GetBlockDown() const { return blockDown; }
  virtual void SetBlockDown(bool on) { blockDown = on; }
  virtual bool GetBlockDiagonal() const { return blockDiagonal; }
  virtual void SetBlockDiagonal(bool on) { blockDiagonal = on; }
  virtual bool GetBlockHorizontal() const { return blockHorizontal; }
  virtual void SetBlockHorizontal(bool on) { blockHorizontal = on; }
  virtual bool GetBlockRight() const { return blockRight; }
  virtual void SetBlockRight(bool on) { blockRight = on; }
  virtual void SetFlipped(bool on) { flipped = on; }

  void OnCollide(GameObject* other);
  // By the stroke's direction code (and always while invulnerable).
  bool IsBlocking(int direction) const;
  // By the side the stroke comes from; `angle` is |stroke angle|, 0 to 180.
  bool IsBlockedBySide(float angle) const;
  void Block(float angle);

  bool blockUp = false;
  bool blockDown = false;
  bool blockDiagonal = false;
  bool blockHorizontal = false;
  bool blockRight = false;
  bool flipped = false;  // the owner's sprite flip, kept current by the enemy
  AnimationSpriteCom* blockEffectSprite = nullptr;
  GameObject* blockEffect = nullptr;

 private:
  void MakeBlockEffect();
};

// The five block flags under `key`, through the virtual accessors.
void RegisterBlockFlags(const std::string& key);
int RegisterTakeHitDirectionBehaviourProperties();
