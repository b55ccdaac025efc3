/*
 * Logs one line for each request or flag query and queues no result, so no handler is called in
 * answer.
 */
#include "game/publishing/NoSDKInterface.h"

#include "engine/core/Log.h"

void NoSDKInterface::SendMessageToAndroid(int type, const std::string&) {
    engine::Log::Write("SDK request " + std::to_string(type) + " not sent: no native SDK");
}

bool NoSDKInterface::AskFlag(const char* method) {
    engine::Log::Write(std::string("SDK flag ") + method + " unanswered: no native SDK");
    return false;
}
