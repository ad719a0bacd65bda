#include "render/CameraComponent.h"

// The manager owns cameras directly; there is nothing to register or read.
void CameraComponent::Initialize() {}
void CameraComponent::Shutdown() {}
void CameraComponent::Deserialize(const rapidjson::Value&, int&) {}
void CameraComponent::Serialize(rapidjson::Value&, JsonAllocator&) {}
BaseComponent* CameraComponent::Clone() { return nullptr; }
