/*
 * Carries requests from the game to the Android activity over JNI and brings results back. The
 * constructor registers the native result entry and keeps a global reference to the activity;
 * without that reference, requests and flag queries stop early with a log line. Each call then
 * fetches the JNIEnv of its own thread, opens a local frame, looks up the Java method by name and
 * checks for an exception after each risky step. Results take the other way: NativeSendResult
 * copies the Java string on the calling thread and posts it to the engine's job queue, where
 * KilnSDKCallback::Deliver receives it.
 */
#include "game/publishing/SDKInterfaceAndroid.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/publishing/KilnSDKCallback.h"

#include <algorithm>
#include <vector>

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace {

void Complain(const std::string& line) { engine::Log::Write("SDK " + line); }

/// UTF-8 to UTF-16 for Java; a byte that starts no valid sequence becomes U+FFFD. (NewStringUTF
/// wants Java's modified UTF-8 and aborts on some devices when given anything else.)
std::u16string ToUtf16(const std::string& text) {
    // The output never needs more units than the input has bytes: sequences of one to three bytes
    // give one unit, four bytes give two, and a bad byte gives one.
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // The bounds test comes before the loop, so a sequence cut off at the end of the text is
        // refused without reading past it.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code point each length may encode, indexed by length. C0 80 decodes to 0, below
        // 0x80, so this overlong form is refused, as are surrogates and values above 0x10FFFF.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= Least[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Only one byte is skipped, so a good character right after a broken lead survives: E2
            // 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // which splits into D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<size_t>(length);
    }
    return out;
}

/// UTF-16 from Java to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const std::vector<jchar>& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair and steps over its low half: D83D DE00 gives 0x1F600, written
            // below as F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// The length is passed explicitly, so a zero character inside the text does not end it. The result
// is a local reference and lives only as long as the caller's LocalFrame.
jstring NewJavaString(JNIEnv* env, const std::string& text) {
    const std::u16string wide = ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

/// Logs and clears a pending Java exception; true when there was one.
bool Failed(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable error = env->ExceptionOccurred();
    // The exception has to be cleared before the lookups below, because JNI allows only a few
    // calls while one is pending. The local reference in error keeps the object for toString.
    env->ExceptionClear();
    std::string description = "unknown exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(error, toString)) : nullptr;
    // toString or its lookup may throw as well; that second exception is cleared too, and the
    // description stays "unknown exception".
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (text) {
        const jsize length = env->GetStringLength(text);
        // At most 300 UTF-16 units reach the log. If the cut splits a surrogate pair, ToUtf8 turns
        // the lone half into U+FFFD.
        std::vector<jchar> chars(static_cast<size_t>(std::min<jsize>(length, 300)));
        env->GetStringRegion(text, 0, static_cast<jsize>(chars.size()), chars.data());
        description = ToUtf8(chars);
    }
    Complain(what + " failed: " + description);
    return true;
}

/// Every JNI call of one request runs in its own local frame: the game's thread never returns to
/// Java, so local references would pile up otherwise.
class LocalFrame {
public:
    // PushLocalFrame returns non-zero on failure and leaves an exception pending. No frame exists
    // then, so the destructor must not pop one, and callers test the object and let Failed clear
    // the exception.
    explicit LocalFrame(JNIEnv* env) : _env(env), _pushed(env->PushLocalFrame(16) == 0) {}
    ~LocalFrame() {
        if (_pushed) {
            _env->PopLocalFrame(nullptr);
        }
    }
    explicit operator bool() const { return _pushed; }

private:
    JNIEnv* _env;
    bool _pushed;
};

/// GameActivity.nativeSendResult(String): an SDK result from any Java thread, queued for the game's
/// main thread. The engine lives for the app's whole run, so the queue is there to take it.
void JNICALL NativeSendResult(JNIEnv* env, jclass, jstring json) {
    engine::Engine* running = engine::Engine::Current();
    // With no engine there is no queue to post to, so the result is dropped without a log line.
    if (!running || !json) {
        return;
    }
    const jsize length = env->GetStringLength(json);
    // The length is tested before the buffer is allocated, so an oversized result is never copied.
    // Its log line is posted too and is written when the queue runs.
    if (static_cast<size_t>(length) > KilnSDKCallback::MaxMessageBytes) {
        running->Jobs().Post([length] {
            Complain("result dropped: " + std::to_string(length) + " characters is too long");
        });
        return;
    }
    std::vector<jchar> chars(static_cast<size_t>(length));
    env->GetStringRegion(json, 0, length, chars.data());
    // The job owns its own UTF-8 copy, because the jstring is a local reference that ends when
    // this call returns to Java.
    running->Jobs().Post([text = ToUtf8(chars)] { KilnSDKCallback::Deliver(text); });
}

} // namespace

// Works in two independent steps: registering the result entry, then finding the activity. A
// failed first step does not stop the second, so requests may still go out when results cannot
// come in. Any early return leaves jo null, which SendMessageToAndroid and CallFlag test before
// each use.
SDKInterfaceAndroid::SDKInterfaceAndroid(JavaVM* vm) : _vm(vm) {
    JNIEnv* env = Env();
    if (!env) {
        return;
    }
    LocalFrame frame(env);
    if (!frame) {
        Failed(env, "bridge set-up");
        return;
    }
    jclass activityClass = env->FindClass(ActivityClass);
    // Failed stands first in the condition so that a pending exception is cleared before any
    // further JNI call.
    if (Failed(env, std::string("lookup of ") + ActivityClass) || !activityClass) {
        Complain("results cannot arrive: no class " + std::string(ActivityClass));
    } else {
        // The name and signature must match a static native method of the activity class, or
        // registration fails. The casts are there because JNINativeMethod may declare its strings
        // as plain char*.
        const JNINativeMethod entry{const_cast<char*>("nativeSendResult"), const_cast<char*>("(Ljava/lang/String;)V"),
                                    reinterpret_cast<void*>(&NativeSendResult)};
        if (env->RegisterNatives(activityClass, &entry, 1) != JNI_OK) {
            Failed(env, "registration of the result entry");
        }
    }

    jclass player = env->FindClass(PlayerClass);
    if (Failed(env, std::string("lookup of ") + PlayerClass) || !player) {
        return;
    }
    // The field's declared type is the platform's activity class on a phone and ours in tests;
    // reflection reads it either way.
    jclass classClass = env->FindClass("java/lang/Class");
    // getField finds public fields only, so currentActivity has to be public in the player class.
    jmethodID getField = env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    jobject field = env->CallObjectMethod(player, getField, env->NewStringUTF("currentActivity"));
    if (Failed(env, "lookup of currentActivity") || !field) {
        return;
    }
    jobject activity = env->GetStaticObjectField(player, env->FromReflectedField(field));
    if (Failed(env, "read of currentActivity")) {
        return;
    }
    if (!activity) {
        Complain("bridge: currentActivity is null; requests will not be sent");
        return;
    }
    // The local reference ends with the frame at the end of this constructor; the global one stays
    // valid across calls and threads until the destructor deletes it.
    jo = env->NewGlobalRef(activity);
}

SDKInterfaceAndroid::~SDKInterfaceAndroid() {
    // Env() is asked only when there is a reference to delete, so a bridge without an activity
    // does not attach a thread just to be destroyed.
    if (JNIEnv* env = jo ? Env() : nullptr) {
        env->DeleteGlobalRef(jo);
    }
}

#ifdef __ANDROID__
// A JNIEnv belongs to one thread, so the JavaVM behind it is passed on instead. If either is
// unavailable the bridge is still built, with a null machine, and answers false.
std::unique_ptr<SDKInterfaceAndroid> SDKInterfaceAndroid::FromPlayer() {
    JavaVM* vm = nullptr;
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        vm = nullptr;
    }
    return std::make_unique<SDKInterfaceAndroid>(vm);
}
#endif

// Finds the JNIEnv of the calling thread, attaching the thread if needed. The pointer must not be
// stored or handed to another thread, so each request asks again. Null means no virtual machine, a
// refused version or a failed attachment.
JNIEnv* SDKInterfaceAndroid::Env() {
    if (!_vm) {
        return nullptr;
    }
    void* env = nullptr;
    jint state = _vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        // A thread of ours that has not met Java yet; it stays attached for the rest of the run.
        state = _vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    }
    return state == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

void SDKInterfaceAndroid::SendMessageToAndroid(int type, const std::string& msg) {
    const std::string what = "request " + std::to_string(type);
    JNIEnv* env = Env();
    if (!env || !jo) {
        Complain(what + " not sent: no activity");
        return;
    }
    LocalFrame frame(env);
    if (!frame) {
        Failed(env, what);
        return;
    }
    jclass activityClass = env->GetObjectClass(jo);
    jmethodID receive =
        env->GetMethodID(activityClass, "ReciveMessageFromStage", "(Ljava/lang/Integer;Ljava/lang/String;)V");
    if (Failed(env, what) || !receive) {
        return;
    }
    // The activity's method takes a java.lang.Integer object rather than a primitive int, so the
    // code is boxed through Integer.valueOf.
    jclass integerClass = env->FindClass("java/lang/Integer");
    jmethodID valueOf = integerClass ? env->GetStaticMethodID(integerClass, "valueOf", "(I)Ljava/lang/Integer;") : nullptr;
    if (Failed(env, what) || !valueOf) {
        return;
    }
    jobject boxed = env->CallStaticObjectMethod(integerClass, valueOf, static_cast<jint>(type));
    jstring text = NewJavaString(env, msg);
    if (Failed(env, what)) {
        return;
    }
    env->CallVoidMethod(jo, receive, boxed, text);
    // Clears what the activity itself threw; left pending, it would upset the next JNI call on
    // this thread.
    Failed(env, what);
}

// Shared by AskFlag and IsNetworkReachable: calls the activity's method of the given name, which
// must take no arguments and return a boolean. The text in what serves the log only. False can
// therefore mean either "no" or "could not ask".
bool SDKInterfaceAndroid::CallFlag(const char* method, const std::string& what) {
    JNIEnv* env = Env();
    if (!env || !jo) {
        Complain(what + " answers false: no activity");
        return false;
    }
    LocalFrame frame(env);
    if (!frame) {
        Failed(env, what);
        return false;
    }
    jmethodID ask = env->GetMethodID(env->GetObjectClass(jo), method, "()Z");
    if (Failed(env, what) || !ask) {
        return false;
    }
    const jboolean answer = env->CallBooleanMethod(jo, ask);
    // The returned value means nothing while an exception is pending, so it is used only after
    // this check.
    if (Failed(env, what)) {
        return false;
    }
    return answer == JNI_TRUE;
}

bool SDKInterfaceAndroid::AskFlag(const char* method) {
    return CallFlag(method, std::string("flag ") + method);
}

bool SDKInterfaceAndroid::IsNetworkReachable() {
    return CallFlag("isNetworkReachable", "network query");
}
