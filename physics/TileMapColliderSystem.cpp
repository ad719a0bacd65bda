/*
 * Keeps lists of tile maps and tests moving colliders' boxes against them. Update pairs the lists,
 * TestList picks the colliders that qualify, and ProbeBox moves a copy of a box one frame ahead
 * and probes its four sides. TestProbe looks up the cells under a side's points, then Snap sets
 * the owner against a cell edge or SlopeResponse sets it on a surface. Corrections go to the
 * owner's position and the body's velocity. Removals may wait for a RemovalBatch, so functions
 * that change or walk the lists apply them first.
 */
#include "physics/TileMapColliderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/RemovalBatch.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionLayer.h"
#include "engine/ListRemoval.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsDrawHooks.h"
#include "physics/TileMapComponent.h"

namespace {

constexpr int32_t kFarOffScreen = 2;
constexpr int32_t kOneWayPasses = 10;

Vector2D OwnerPosition(const ColliderComponent& c) { return c.owner ? c.owner->GetPosition() : Vector2D(); }
bool IsPlayer(const ColliderComponent& c) { return c.owner && c.owner->tag == ObjectTag::Player; }

}  // namespace

TileMapColliderSystem& TileMapColliderSystem::Instance() {
  static TileMapColliderSystem instance;
  return instance;
}

TileMapColliderSystem::TileMapColliderSystem() {
  PublishProfileCounter("Tile Collider", &updateTime);
  PublishProfileCounter("Max Tile Collider", &maxUpdateTime);
}

void TileMapColliderSystem::Add(TileMapComponent* map) {
  ApplyRemovals();
  if (lists.empty()) return;
  lists.back()->push_back(map);
  if (const auto& changed = PhysicsDrawHooks::Installed().tileMapsChanged) changed();
}

void TileMapColliderSystem::Remove(TileMapComponent* map) {
  // The insert fails for a map that is already waiting, which sends a second request on to
  // immediate removal.
  if (RemovalBatch::Open() && map && leavingSet.insert(map).second) {
    RemovalBatch::Hold(leaving, map, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  RemoveNow(map);
}

void TileMapColliderSystem::RemoveNow(TileMapComponent* map) {
  for (List* list : lists) {
    if (std::find(list->begin(), list->end(), map) == list->end()) continue;
    list->erase(std::remove(list->begin(), list->end(), map), list->end());
    return;
  }
}

void TileMapColliderSystem::ApplyRemovals() {
  if (leaving.empty()) return;
  List batch;
  batch.swap(leaving);
  // Has to be emptied together with the waiting list, or a map removed again in a later batch
  // would look as if it were still waiting.
  leavingSet.clear();
  RemoveFromFirstLists(lists, batch, [](TileMapComponent*, List&) {});
}

void TileMapColliderSystem::PushList(List* list) {
  ApplyRemovals();
  lists.push_back(list);
}

void TileMapColliderSystem::RemoveList(List* list) {
  ApplyRemovals();
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
}

void TileMapColliderSystem::LoadTileMap(const std::string& path) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  // The old map goes to CleanupSystem before the new prefab is tried, so a failed load does not
  // bring it back.
  if (GameObject* old = factory.FindByName("TileMap")) CleanupSystem::Instance().Destroy(old);

  const PhysicsDrawHooks::Hooks& draw = PhysicsDrawHooks::Installed();
  if (draw.clearTileShapes) draw.clearTileShapes();

  GameObject* object = factory.CreatePrefab(path);
  if (!object) {
    KB_LOG(LOG_ERROR, "Tile map " << path << " could not be loaded");
    return;
  }
  object->InitializeComponents();
  TileMapComponent* map = object->GetComponent<TileMapComponent>();
  if (!map || !map->valid) {
    // Its component reported why; the object must not stand in for a map.
    if (!map) KB_LOG(LOG_ERROR, "Tile map " << path << " has no TileMapComponent");
    CleanupSystem::Instance().Destroy(object);
    return;
  }
  if (draw.showTileShapes) draw.showTileShapes(*map);
}

void TileMapColliderSystem::Update(float) {
  ApplyRemovals();
  const int64_t start = BeginTiming();
  ColliderManager& colliders = ColliderManager::Instance();
  for (size_t m = startIndex; m < lists.size(); ++m) {
    for (size_t c = colliders.startIndex; c < colliders.lists.size(); ++c) TestList(*lists[m], *colliders.lists[c]);
  }
  EndTiming(start);
}

void TileMapColliderSystem::TestList(List& maps, ColliderManager::List& colliders) {
  for (TileMapComponent* map : maps) {
    for (ColliderComponent* collider : colliders) {
      // The physics check matters beyond this loop: the probing functions use collider.physics
      // without testing it again.
      if (collider->isStatic || !collider->active || !(collider->collideMask & CollisionLayer::TileMap) ||
          !collider->physics || (collider->owner && collider->owner->activity == kFarOffScreen)) {
        continue;
      }
      if (IsPlayer(*collider)) {
        // Counts down the player's one-way cells before the probes run. A timer set to 10 is
        // erased on the tenth pass after that, and the same pass may already land on the cell.
        // Erasing yields the next iterator, so only the other branch advances.
        for (auto it = collider->contactTimers.begin(); it != collider->contactTimers.end();) {
          if (--it->second <= 0) {
            it = collider->contactTimers.erase(it);
          } else {
            ++it;
          }
        }
      }
      for (Shape* shape : collider->shapes) {
        if (shape->type != SHAPE_BOX) continue;
        AABB& box = *static_cast<AABB*>(shape);
        // Probing shifts the box, so it works on a copy and the stored box keeps its place.
        AABB copy(box);
        const Vector2D displacement = collider->physics->velocity * Global::deltaTime;
        const uint8_t sides = ProbeBox(*map, copy, *collider, displacement);
        if ((sides & 0xF) && collider->owner) collider->owner->PostEvent(EVENT_TILE_CONTACT, false);
        box.contactSides = sides;
      }
    }
  }
}

// Points sit inside the corners, so floor just under the box does not read as a wall. A 40 by 40
// box centred at (100, 100) gets bottom points (90, 80) and (110, 80), and right points (120, 92)
// and (120, 110). The left or lower point comes first, which the slope code relies on.
uint8_t TileMapColliderSystem::ProbeBox(TileMapComponent& map, AABB& box, ColliderComponent& collider,
                                        const Vector2D& displacement) {
  const float w = box.dimension.x;
  const float h = box.dimension.y;
  box.Move(displacement);
  uint8_t sides = 0;
  for (int step = 0; step < 4; ++step) {
    // Read again for each side, because a slope response may have moved the box during the
    // previous one.
    const Vector2D c = box.GetCenter();
    TileProbe probe;
    switch (step) {
      case 0:
        probe.side = SIDE_TOP;
        probe.points = {{c.x - w / 4, c.y + h / 2}, {c.x + w / 4, c.y + h / 2}};
        break;
      case 1:
        probe.side = SIDE_BOTTOM;
        probe.points = {{c.x - w / 4, c.y - h / 2}, {c.x + w / 4, c.y - h / 2}};
        break;
      case 2:
        probe.side = SIDE_RIGHT;
        probe.points = {{c.x + w / 2, c.y - h / 5}, {c.x + w / 2, c.y + h / 4}};
        break;
      default:
        probe.side = SIDE_LEFT;
        probe.points = {{c.x - w / 2, c.y - h / 5}, {c.x - w / 2, c.y + h / 4}};
        break;
    }
    if (TestProbe(map, probe, box, collider)) sides |= static_cast<uint8_t>(probe.side);
  }
  return sides;
}

bool TileMapColliderSystem::TestProbe(TileMapComponent& map, TileProbe& probe, AABB& box, ColliderComponent& collider) {
  const Vector2D start = OwnerPosition(collider);
  bool hit = false;
  // Once a snap has moved the owner, the next point is shifted by the same amount, so it is looked
  // up where the box now stands.
  const auto shiftNext = [&](size_t j) {
    if (j + 1 < probe.points.size()) probe.points[j + 1] += OwnerPosition(collider) - start;
  };
  for (size_t j = 0; j < probe.points.size(); ++j) {
    const Vector2D p = probe.points[j];
    const int32_t cell = map.CellIndex(p);
    if (cell < 0) continue;
    const uint32_t code = map.collisionMap[static_cast<size_t>(cell)];
    if (code == TILE_EMPTY) continue;
    if (code == TILE_BLOCK || code == TILE_ONE_WAY) {
      // Set before the one-way rule is applied, so the side is reported even when the player
      // passes through the block.
      hit = true;
      if (code == TILE_ONE_WAY && IsPlayer(collider)) {
        // Held only from above, and only once it has been clear of the cell for a while.
        if (probe.side == SIDE_BOTTOM && collider.physics->velocity.y <= 0.0f) {
          if (collider.contactTimers.find(cell) == collider.contactTimers.end()) {
            Snap(map, box, collider, probe.side);
            shiftNext(j);
          }
        } else {
          // Touching the cell while rising, or with another side, restarts its count, so the
          // player cannot be caught halfway through the block.
          collider.contactTimers[cell] = kOneWayPasses;
        }
      } else {
        Snap(map, box, collider, probe.side);
        shiftNext(j);
      }
      continue;
    }
    const Vector2D first = probe.points.front();
    const Vector2D last = probe.points.back();
    // Both points are tested against this cell's surface, whichever of them led to the cell.
    if (SlopeTest(map, first, last, code, cell) > 0) {
      SlopeResponse(map, box, collider, probe.side, code, cell, first, last);
      const Vector2D d = OwnerPosition(collider) - start;
      if (j + 1 < probe.points.size()) probe.points[j + 1] += d;
      // Carries the probing copy along with the owner, so the sides still to come are probed from
      // the corrected place.
      box.Move(d);
      return true;
    }
  }
  return hit;
}

// Cell n is centred on n times the cell size, so adding 0.5 before truncating gives the cell an
// edge lies in, for edges from minus half a cell upwards. With H 32, h 40 and no offset, a bottom
// edge at 40 gives row 1, which spans 16 to 48; the owner goes to y 68 and the bottom edge to 48.
void TileMapColliderSystem::Snap(TileMapComponent& map, AABB& box, ColliderComponent& collider, int32_t side) {
  const float W = map.CellWidth();
  const float H = map.CellHeight();
  const Vector2D c = box.GetCenter();
  const float w = box.dimension.x;
  const float h = box.dimension.y;
  GameObject* owner = collider.owner;
  if (side & (SIDE_BOTTOM | SIDE_TOP)) {
    float y = 0.0f;
    if (side & SIDE_BOTTOM) {
      const float row = std::trunc((c.y - h / 2) / H + 0.5f);
      y = (row + 0.5f) * H + h / 2 - box.offset.y;
    } else {
      const float row = std::trunc((c.y + h / 2) / H + 0.5f);
      // A top edge goes to the cell's lower boundary instead: at 40 in the same row 1, it is set
      // to 16.
      y = (row - 0.5f) * H - h / 2 - box.offset.y;
    }
    if (owner) owner->SetPositionY(y);
    collider.physics->velocity.y = 0.0f;
  } else if (side & (SIDE_LEFT | SIDE_RIGHT)) {
    float x = 0.0f;
    if (side & SIDE_LEFT) {
      const float col = std::trunc((c.x - w / 2) / W + 0.5f);
      x = (col + 0.5f) * W + w / 2 - box.offset.x;
    } else {
      const float col = std::trunc((c.x + w / 2) / W + 0.5f);
      x = (col - 0.5f) * W - w / 2 - box.offset.x;
    }
    if (owner) owner->SetPositionX(x);
    collider.physics->velocity.x = 0.0f;
  }
}

// Returns the code when a point lies strictly between the cell's bottom and the surface, otherwise
// its negative; a point exactly on the surface does not touch.
int32_t TileMapColliderSystem::SlopeTest(const TileMapComponent& map, const Vector2D& first, const Vector2D& last,
                                         uint32_t code, int32_t cell) {
  const float W = map.CellWidth();
  const float H = map.CellHeight();
  const uint32_t u = static_cast<uint32_t>(cell);
  const float left = static_cast<float>(u % map.columns) * W - W / 2;
  const float bottom = static_cast<float>(u / map.columns) * H - H / 2;
  const TileProfile t = TileShape(code);
  // Takes the point nearer the slope's high end, the right one when rising and the left one when
  // falling. With a 32-unit cell whose left is 48 and bottom -16, rise 1 and base 0, x 58 puts the
  // surface at -6.
  const float x = t.rise >= 0.0f ? last.x : first.x;
  const float surface = (x - left) * t.rise + bottom + t.base * H;
  const bool touching = (first.y > bottom && first.y < surface) || (last.y > bottom && last.y < surface);
  const int32_t signedCode = static_cast<int32_t>(code);
  return touching ? signedCode : -signedCode;
}

// Finds u, the distance along the cell at which the surface height is read, and sets the box's
// bottom edge there. Sides that meet the solid part of the tile are snapped as against a full
// block.
void TileMapColliderSystem::SlopeResponse(TileMapComponent& map, AABB& box, ColliderComponent& collider, int32_t side,
                                          uint32_t code, int32_t cell, const Vector2D& first, const Vector2D& last) {
  const float W = map.CellWidth();
  const float H = map.CellHeight();
  const Vector2D cc = map.CellCenter(static_cast<uint32_t>(cell));
  const TileProfile t = TileShape(code);
  const float bx = box.GetCenter().x;
  const float w = box.dimension.x;
  const float h = box.dimension.y;
  GameObject* owner = collider.owner;
  PhysicsCom& body = *collider.physics;

  if (code == TILE_HALF) {
    if (side != SIDE_BOTTOM) {
      Snap(map, box, collider, side);
      return;
    }
    // Here u runs from the cell's centre, not from its left edge as in the slope cases below.
    const float u = std::min(last.x - cc.x, W / 2);
    body.velocity.y = 0.0f;
    if (owner) owner->SetPositionY(t.rise * u + cc.y + h / 2 - box.offset.y);
    return;
  }

  float u = 0.0f;
  if (t.rise > 0.0f) {
    if (side == SIDE_TOP || side == SIDE_LEFT) {
      Snap(map, box, collider, side);
      return;
    }
    if (side == SIDE_RIGHT) {
      if (cc.y - (t.base + 0.5f) * H > first.y) {
        Snap(map, box, collider, side);
        return;
      }
      // Uses the same x as the right-hand bottom point, so the right and bottom probes agree on
      // the height.
      u = (bx + w / 4) - cc.x + W / 2;
    } else {
      // Capped at the cell's width, so a point beyond the high end does not lift the box above the
      // slope.
      u = (last.x - cc.x < W / 2) ? last.x - cc.x + W / 2 : W;
    }
  } else {
    if (side == SIDE_TOP || side == SIDE_RIGHT) {
      Snap(map, box, collider, side);
      return;
    }
    if (side == SIDE_LEFT) {
      // The lower side point is beneath the cell's bottom, so the box meets the tile as a wall and
      // not as a ramp.
      if (cc.y - H / 2 > first.y) {
        Snap(map, box, collider, side);
        return;
      }
      u = (bx - w / 4) - cc.x + W / 2;
    } else {
      // The high end is on the left here, so the limit is 0 for a point that lies left of the
      // cell.
      u = (first.x > cc.x - W / 2) ? first.x - cc.x + W / 2 : 0.0f;
    }
  }
  // Horizontal speed is left alone, so the body keeps moving along the slope.
  body.velocity.y = 0.0f;
  // With a 32-unit cell centred at (64, 32), rise 1, base 0 and a bottom point at x 58, u is 10
  // and the surface 26; a box 40 high without offset puts its owner at y 46.
  if (owner) owner->SetPositionY(h / 2 + (u * t.rise + cc.y - H / 2 + t.base * H) - box.offset.y);
}
