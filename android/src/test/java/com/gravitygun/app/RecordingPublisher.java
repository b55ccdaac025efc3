package com.gravitygun.app;

import java.util.ArrayList;
import java.util.List;

/**
 * A publisher for the bridge's tests: it records every request, answers each flag as told (or
 * throws when told "throw"), and answers a rewarded-video request from a thread of its own.
 */
public final class RecordingPublisher implements Publisher {
    private final List<String> requests = new ArrayList<>();
    private String inters = "false", bigNative = "false", video = "false", hiddenVideo = "false", network = "false";
    private String videoAnswer = null;
    private String threadName = "";

    /** Sets one flag's answer: "true", "false" or "throw". */
    public synchronized void setFlag(String flag, String answer) {
        switch (flag) {
            case "getIntersFlag": inters = answer; break;
            case "getBigNativeFlag": bigNative = answer; break;
            case "getVideoFlag": video = answer; break;
            case "getHiddenVideoFlag": hiddenVideo = answer; break;
            case "isNetworkReachable": network = answer; break;
            default: throw new IllegalArgumentException(flag);
        }
    }

    /** A rewarded-video request (5) is then answered with {"type": 7, "msg": answer}. */
    public synchronized void answerVideosWith(String answer) {
        videoAnswer = answer;
    }

    /** The requests so far, "type:msg" joined by '|'. */
    public synchronized String requests() {
        return String.join("|", requests);
    }

    /** As requests(), every character past ASCII written as backslash-u and four hex digits. */
    public synchronized String requestsInAscii() {
        StringBuilder out = new StringBuilder();
        for (char c : requests().toCharArray()) {
            if (c < 0x80) {
                out.append(c);
            } else {
                out.append(String.format("\\u%04x", (int) c));
            }
        }
        return out.toString();
    }

    /** The name of the thread the last answer was sent from. */
    public synchronized String answerThread() {
        return threadName;
    }

    @Override
    public synchronized void request(int type, String msg) {
        if (type == 99) {
            throw new IllegalStateException("the SDK refused request 99");
        }
        requests.add(type + ":" + msg);
        if (type == 5 && videoAnswer != null) {
            final String answer = videoAnswer;
            Thread sdk = new Thread(() -> GameActivity.sendResult(7, answer), "sdk-callback");
            threadName = sdk.getName();
            sdk.start();
            try {
                sdk.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    private static boolean answer(String how, String flag) {
        if (how.equals("throw")) {
            throw new IllegalStateException(flag + " is not available");
        }
        return how.equals("true");
    }

    @Override public synchronized boolean intersReady() { return answer(inters, "getIntersFlag"); }
    @Override public synchronized boolean bigNativeReady() { return answer(bigNative, "getBigNativeFlag"); }
    @Override public synchronized boolean videoReady() { return answer(video, "getVideoFlag"); }
    @Override public synchronized boolean hiddenVideoReady() { return answer(hiddenVideo, "getHiddenVideoFlag"); }
    @Override public synchronized boolean networkReachable() { return answer(network, "isNetworkReachable"); }
}
