package com.gravitygun.app;

/**
 * The game's player: where the native game finds the activity it talks to. The activity sets
 * itself here when it starts; the game reads it once, when its SDK bridge is made.
 */
public final class GamePlayer {
    public static GameActivity currentActivity;

    private GamePlayer() {}
}
