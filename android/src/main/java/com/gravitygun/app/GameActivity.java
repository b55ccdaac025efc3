package com.gravitygun.app;

/**
 * The activity's side of the game's SDK channel. The game calls the request and flag methods below
 * by name from its main thread; results go back to the game through {@link #sendResult}, which
 * hands them to the receiver object "MarReceive" on the game's main thread.
 */
public class GameActivity {
    private final Publisher publisher;

    public GameActivity(Publisher publisher) {
        if (publisher == null) {
            throw new IllegalArgumentException("an activity needs its publisher");
        }
        this.publisher = publisher;
    }

    /** Makes this the activity the game talks to; call before the game starts. */
    public void attach() {
        GamePlayer.currentActivity = this;
    }

    /** A request from the game: the type code (boxed) and its message. */
    public void ReciveMessageFromStage(Integer type, String msg) {
        if (type == null) {
            throw new IllegalArgumentException("a request needs its type code");
        }
        publisher.request(type, msg == null ? "" : msg);
    }

    public boolean getIntersFlag() {
        return publisher.intersReady();
    }

    public boolean getBigNativeFlag() {
        return publisher.bigNativeReady();
    }

    public boolean getVideoFlag() {
        return publisher.videoReady();
    }

    public boolean getHiddenVideoFlag() {
        return publisher.hiddenVideoReady();
    }

    public boolean isNetworkReachable() {
        return publisher.networkReachable();
    }

    /** Sends one result to the game, from any thread: {"type": type, "msg": msg}. */
    public static void sendResult(int type, String msg) {
        nativeSendResult("{\"type\": " + type + ", \"msg\": " + quote(msg == null ? "" : msg) + "}");
    }

    /** The game's entry, registered by its SDK bridge; queues the text for the main thread. */
    static native void nativeSendResult(String json);

    static String quote(String text) {
        StringBuilder out = new StringBuilder(text.length() + 2).append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20) {
                out.append(String.format("\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
