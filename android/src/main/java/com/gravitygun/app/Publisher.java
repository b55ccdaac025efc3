package com.gravitygun.app;

/**
 * The publisher's SDK as the activity sees it. The app supplies one that drives the real SDK;
 * it answers through {@link GameActivity#sendResult(int, String)}, on any thread.
 */
public interface Publisher {
    /** One request from the game: a type code and its message ("" when it has none). */
    void request(int type, String msg);

    boolean intersReady();

    boolean bigNativeReady();

    boolean videoReady();

    boolean hiddenVideoReady();

    boolean networkReachable();
}
