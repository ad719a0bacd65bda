#pragma once

// Wires the game (flow/, gameplay/, ai/, menus/) into the engine: its
// component table, services, plugin order, first state and enemy rules.
// Called once at start-up, before the engine starts.
void InstallGameWiring();
