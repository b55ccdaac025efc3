/*
 * Holds only the reflection entry of Box, which has no fields to list.
 */
#include "game/gravitygun/Box.h"

ENGINE_REFLECT(Box);
