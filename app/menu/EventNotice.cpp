// The event notice: one question to the event server per menu, and the event page when the
// answer is 1. No answer, a transfer cut short, or any other number leaves the menu as it is.
#include "easel/context.h"
#include "menu/EventServer.h"
#include "menu/MenuScene.h"
#include "shell/HostCalls.h"

void MenuScene::HTTPClient() {
    easel::Context& context = easel::ctx();
    const std::string setting = context.setting("eventServer");
    if (setting.empty()) {
        context.log().line("event notice: no event server set, nothing asked");
        return;
    }
    const std::optional<std::string> origin = dabble::eventServerOrigin(setting);
    if (!origin) {
        context.log().print("event notice: \"%s\" is not an http or https address, nothing asked",
                            setting.c_str());
        return;
    }

    easel::Ptr<easel::HttpRequest> request = easel::make<easel::HttpRequest>();
    request->method = easel::HttpRequest::Method::Post;
    request->url = dabble::eventQuestionUrl(*origin);
    request->tag = "POST test1";
    request->maxResponseBytes = dabble::kEventAnswerMaxBytes;
    request->timeouts = dabble::kEventQuestionTimeouts;
    // The request keeps this menu alive until its answer has been delivered.
    request->target = easel::Ptr<easel::Ref>(this);
    request->callback = [this](easel::HttpRequest& sender, const easel::HttpResponse& response) {
        EventCallback(sender, response);
    };
    context.http().send(request);
}

void MenuScene::EventCallback(easel::HttpRequest& /*sender*/, const easel::HttpResponse& response) {
    easel::Log& log = easel::ctx().log();
    // The server's word is its whole body: the status is not looked at, but a transfer that
    // failed on the way is no answer, even when the bytes that came start with a 1. One outcome,
    // one log line.
    const bool eventOn = response.complete && dabble::answerIsEventOn(response.body);
    if (eventOn || response.succeeded)
        log.print("event notice: answered, %s", eventOn ? "event on" : "no event");
    else
        log.print("event notice: no answer (status %ld%s%s)", response.status,
                  response.error.empty() ? "" : ", ", response.error.c_str());
    if (eventOn) EventView(eventPageUrl_);
}

void MenuScene::EventView(const std::string& address) {
    dabble::eventView(address);
}
