#include "flow/ExitState.h"

#include "engine/AudioManager.h"
#include "engine/Global.h"

void ExitState::Init() { Global::quitRequested = true; }

// The status stays new: the state is never run.
void ExitState::OnEnter() { AudioManager::Instance().PlaySound("Resources/Audio/Enter.wav", 0.2f); }

void ExitState::OnExit() { AudioManager::Instance().PlaySound("Resources/Audio/Back.wav", 0.2f); }
