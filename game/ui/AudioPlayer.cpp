#include "game/ui/AudioPlayer.h"

ENGINE_REFLECT(AudioPlayer);
