#pragma once
#include <string>

#include "gameplay/TakeHitBehaviour.h"

// A take-hit behaviour that blocks slashes from the flagged directions.
class TakeHitDirectionBehaviour : public TakeHitBehaviour {
 public:
  ~TakeHitDirectionBehaviour() override;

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

  bool blockUp = false;
  bool blockDown = false;
  bool blockDiagonal = false;
  bool blockHorizontal = false;
  bool blockRight = false;
};

// The five block flags under `key`, through the virtual accessors.
void RegisterBlockFlags(const std::string& key);
int RegisterTakeHitDirectionBehaviourProperties();
