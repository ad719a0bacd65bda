#pragma once

class GameObject;
class SpriteComponent;

// What the enemies' shots share.
namespace projectile {

// The player is hurt from the projectile's x, so her splatter flies away from it.
void HurtPlayerOnContact(const GameObject* shot, GameObject* other, int damage);
// Fades the shot's sprite out over 0.7 s and then destroys the shot; without
// a sprite the shot goes at once.
void FadeOutAndDestroy(GameObject* shot, SpriteComponent* sprite);

}  // namespace projectile
