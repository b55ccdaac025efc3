/*
 * Runs the Android SDK bridge against a real JVM inside the test process. Requests go from the
 * bridge over JNI to a Java activity and on to a recording publisher, whose record the tests read
 * back as text. Answers travel the other way: they arrive on a Java thread and reach the bridge's
 * handlers in a later engine tick on the main thread. The JVM outlives the tests, so each one sets
 * up its own activity, publisher and bridge, and TearDown clears the static state.
 */
#include "engine/core/Log.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/SDKInterfaceAndroid.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

namespace {

/// One JVM for the whole process (a process can make only one), on the Java side of the channel
/// and the recording publisher.
JavaVM* Jvm() {
    // The initialiser runs once, so a failed start is remembered as null and each test then stops
    // at the first assertion in SetUp instead of trying again.
    static JavaVM* vm = [] {
        // The option below points into this string, so it has to live until JNI_CreateJavaVM
        // returns.
        std::string classPath = std::string("-Djava.class.path=") + GG_JAVA_CLASSES;
        // -Xrs reduces the JVM's own use of operating system signals, leaving them to the host
        // process.
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            made = nullptr;
        }
        return made;
    }();
    return vm;
}

/// The bridge with its request entry opened, to send a code no operation sends.
class OpenBridge : public SDKInterfaceAndroid {
public:
    using SDKInterfaceAndroid::SDKInterfaceAndroid;
    using SDKInterfaceAndroid::SendMessageToAndroid;
};

class BridgeJvmTest : public ::testing::Test {
protected:
    test_support::EngineFixture fixture;
    JNIEnv* env = nullptr;
    // A global reference, valid across JNI calls until TearDown deletes it.
    jobject publisher = nullptr;
    // Borrowed: KilnSDKInterface owns the bridge, so this pointer is good only until the next
    // SetInstance.
    OpenBridge* bridge = nullptr;
    KilnSDKCallback* receiver = nullptr;

    void SetUp() override {
        ASSERT_NE(Jvm(), nullptr) << "the JVM did not start";
        // A JNIEnv belongs to one thread. This succeeds because the thread that created the JVM is
        // attached to it, and the tests run on that same thread.
        ASSERT_EQ(Jvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);
        jclass recording = env->FindClass("com/gravitygun/app/RecordingPublisher");
        jclass activityClass = env->FindClass("com/gravitygun/app/GameActivity");
        ASSERT_TRUE(recording && activityClass) << "the Java classes are not on " << GG_JAVA_CLASSES;
        publisher = env->NewGlobalRef(env->NewObject(recording, env->GetMethodID(recording, "<init>", "()V")));
        jobject activity = env->NewObject(activityClass,
                                          env->GetMethodID(activityClass, "<init>", "(Lcom/gravitygun/app/Publisher;)V"),
                                          publisher);
        // The bridge looks for the current activity while it is being made, so the activity is
        // attached before MakeBridge.
        env->CallVoidMethod(activity, env->GetMethodID(activityClass, "attach", "()V"));
        ASSERT_FALSE(env->ExceptionCheck());
        MakeBridge();
        fixture.Engine();
        receiver = KilnSDKCallback::InitCallback();
    }

    void TearDown() override {
        KilnSDKInterface::SetInstance(nullptr);
        SetCurrentActivityNull();
        env->DeleteGlobalRef(publisher);
        // Comes last so that it also catches an exception raised by the cleanup calls above.
        EXPECT_FALSE(env->ExceptionCheck());
    }

    void MakeBridge() {
        auto made = std::make_unique<OpenBridge>(Jvm());
        // Taken before the move, which leaves made empty.
        bridge = made.get();
        KilnSDKInterface::SetInstance(std::move(made));
    }

    void SetCurrentActivityNull() {
        jclass player = env->FindClass("com/gravitygun/app/GamePlayer");
        env->SetStaticObjectField(player, env->GetStaticFieldID(player, "currentActivity", "Lcom/gravitygun/app/GameActivity;"),
                                  nullptr);
    }

    // Calls a publisher method that takes nothing and returns a String. The characters belong to
    // the JVM until they are released, so they are copied first.
    std::string CallText(const char* method) {
        jstring text = static_cast<jstring>(
            env->CallObjectMethod(publisher, env->GetMethodID(env->GetObjectClass(publisher), method, "()Ljava/lang/String;")));
        // JNI gives modified UTF-8 here, which encodes characters beyond U+FFFF differently from
        // standard UTF-8. That is why the test with an emoji reads an ASCII form instead.
        const char* chars = env->GetStringUTFChars(text, nullptr);
        std::string copy(chars);
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        return copy;
    }

    void Call(const char* method, const char* signature, const std::string& a, const std::string& b = "") {
        jstring first = env->NewStringUTF(a.c_str());
        jstring second = env->NewStringUTF(b.c_str());
        jmethodID id = env->GetMethodID(env->GetObjectClass(publisher), method, signature);
        // The signature is checked as well as b, so a method taking two strings still gets its
        // second one when that is empty.
        if (b.empty() && std::string(signature) == "(Ljava/lang/String;)V") {
            env->CallVoidMethod(publisher, id, first);
        } else {
            env->CallVoidMethod(publisher, id, first, second);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_FALSE(env->ExceptionCheck());
    }
    void SetFlag(const std::string& flag, const std::string& answer) {
        Call("setFlag", "(Ljava/lang/String;Ljava/lang/String;)V", flag, answer);
    }
};

TEST_F(BridgeJvmTest, RequestsArriveWithTheirCodesAndMessages) {
    bridge->Login();
    bridge->ShowInters();
    bridge->ShowBanner("0");
    bridge->ShowReward();
    bridge->Exit();
    bridge->ShowSplash();
    bridge->HideBanner();
    bridge->hideBigNative();
    bridge->showBigNative();
    bridge->UmCustomEvent("MainUI_Start_Click");
    // Covers text that needs care on the way to Java: characters outside ASCII, quotes, and an
    // emoji that Java stores as two units, U+1F3AE becoming d83c and dfae.
    bridge->UmCustomEvent("开始 \"游戏\" 🎮");
    bridge->ShowHiddenVideo();
    // Java's own view of the text, every character past ASCII as \\uXXXX.
    EXPECT_EQ(CallText("requestsInAscii"), "1:|3:|4:0|5:|8:|11:|14:|16:|19:|20:MainUI_Start_Click|"
                                           "20:\\u5f00\\u59cb \"\\u6e38\\u620f\" \\ud83c\\udfae|32:");
}

TEST_F(BridgeJvmTest, FlagQueriesReturnWhatTheActivityAnswers) {
    struct Flag {
        const char* Name;
        bool (SDKInterfaceAndroid::*Ask)();
    };
    // Pairs the Java method whose answer is scripted with the C++ query expected to call it.
    const Flag flags[] = {{"getIntersFlag", &SDKInterfaceAndroid::getIntersFlag},
                          {"getBigNativeFlag", &SDKInterfaceAndroid::getBigNativeFlag},
                          {"getVideoFlag", &SDKInterfaceAndroid::getVideoFlag},
                          {"getHiddenVideoFlag", &SDKInterfaceAndroid::getHiddenVideoFlag},
                          {"isNetworkReachable", &SDKInterfaceAndroid::IsNetworkReachable}};
    for (const Flag& flag : flags) {
        SetFlag(flag.Name, "true");
        EXPECT_TRUE((bridge->*flag.Ask)()) << flag.Name;
        SetFlag(flag.Name, "false");
        EXPECT_FALSE((bridge->*flag.Ask)()) << flag.Name;
        // An exception in Java is logged, cleared and answered as false.
        SetFlag(flag.Name, "throw");
        // Started after the two plain answers, so the count of one line below covers the exception
        // alone.
        engine::LogCapture log;
        EXPECT_FALSE((bridge->*flag.Ask)()) << flag.Name;
        // JNI forbids most calls while an exception is pending, so one left behind would break the
        // SetFlag that follows.
        EXPECT_FALSE(env->ExceptionCheck());
        ASSERT_EQ(log.Lines().size(), 1u) << flag.Name;
        EXPECT_NE(log.Lines()[0].find("failed: java.lang.IllegalStateException: " + std::string(flag.Name) +
                                      " is not available"),
                  std::string::npos)
            << log.Lines()[0];
        SetFlag(flag.Name, "true");
        EXPECT_TRUE((bridge->*flag.Ask)()) << flag.Name << " after the exception";
    }
}

TEST_F(BridgeJvmTest, ARequestTheActivityThrowsOnIsLoggedAndTheNextOneGoesThrough) {
    engine::LogCapture log;
    bridge->SendMessageToAndroid(99, "");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.Contains("SDK request 99 failed: java.lang.IllegalStateException: the SDK refused request 99"));
    bridge->ShowBanner("0");
    // The refused request left no entry in the record; only the banner's code and message are
    // there.
    EXPECT_EQ(CallText("requests"), "4:0");
}

TEST_F(BridgeJvmTest, AResultFromAnSDKThreadComesBackThroughTheReceiverOnTheMainThread) {
    Call("answerVideosWith", "(Ljava/lang/String;)V", "1");
    std::vector<std::string> codes;
    // Starts as the id of no thread, so the comparison below fails if the handler never ran.
    std::thread::id handledOn;
    bridge->OnRewardVideo = [&](const std::string& code) {
        codes.push_back(code);
        handledOn = std::this_thread::get_id();
    };
    bridge->ShowReward();
    EXPECT_EQ(CallText("answerThread"), "sdk-callback");
    // The Java thread has answered by now, but the code waits in the queue until Tick hands it to
    // the handler.
    EXPECT_TRUE(codes.empty()) << "handled before the main thread's next frame";
    fixture.Engine().Tick(1.0f / 60);
    EXPECT_EQ(codes, std::vector<std::string>{"1"});
    EXPECT_EQ(handledOn, std::this_thread::get_id());

    // A message that looks like more members stays the message's text.
    Call("answerVideosWith", "(Ljava/lang/String;)V", "1\", \"type\": \"x");
    bridge->ShowReward();
    fixture.Engine().Tick(1.0f / 60);
    // The first answer is still in the list, so the second adds exactly one element holding the
    // whole text, quotes included.
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "1\", \"type\": \"x"}));
}

TEST_F(BridgeJvmTest, WithoutAnActivityRequestsAreLoggedAndFlagsAnswerFalse) {
    SetCurrentActivityNull();
    engine::LogCapture log;
    // SetUp made its bridge with an activity present. A new one is made with the field null and
    // the log already capturing, because the message comes during construction.
    MakeBridge();
    EXPECT_TRUE(log.Contains("currentActivity is null"));
    bridge->ShowReward();
    // 5 is the code ShowReward sends, as in the test of all the requests.
    EXPECT_TRUE(log.Contains("SDK request 5 not sent: no activity"));
    EXPECT_FALSE(bridge->getVideoFlag());
    EXPECT_FALSE(bridge->IsNetworkReachable());
}

} // namespace
