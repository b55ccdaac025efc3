#pragma once

/// On an enemy: start a melee swing; AnimatorSystem removes it as it fires (a ranged enemy's stays).
struct AttackEvent {};
