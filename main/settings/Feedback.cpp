/*
 * Turns a message and a short system report into a "mailto" URL and tries to open it. compose
 * builds the body from systemInfo and passes it to send, whose result decides whether the
 * pasteboard and the alert take over. Nothing is kept between calls, so each report reads the
 * model and the system afresh.
 */
#include "main/settings/Feedback.h"

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "platform/base/Bundle.h"
#include "platform/base/Http.h"
#include "platform/desk/Application.h"
#include "platform/desk/Power.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Services.h"
#include "platform/desk/Workspace.h"

namespace tessaline::Feedback {

namespace {

// A missing key and a value of another type both become "?", so a bundle without a build number
// still gives text such as "1.2 (?)".
std::string infoText(const char* key) {
    const auto value = base::Bundle::main().infoValue(key);
    return value && value->asString() ? *value->asString() : "?";
}

}  // namespace

std::string versionText() {
    return infoText("CFBundleShortVersionString") + " (" + infoText("CFBundleVersion") + ")";
}

std::string systemInfo(const BarModel& model) {
    const auto os = desk::operatingSystemVersion();
    return "Tessaline " + versionText() + " · macOS " + std::to_string(os.major) + "." +
           std::to_string(os.minor) + "." + std::to_string(os.patch) + " · " +
           desk::hardwareModel() + " · screens: " + std::to_string(desk::screens().size()) +
           "\nmode: " + std::string(model.mode().rawValue()) + ", theme: " + model.presetID() +
           ", shape: " + std::string(model.shape().rawValue()) +
           ", pet: " + std::string(model.pet().rawValue()) + ", language: " + L10n::language();
}

std::string mailURL(const std::string& subject, const std::string& body) {
    // Subject and body are encoded separately, so an "&" typed in either becomes "%26" instead of
    // starting another field.
    return std::string("mailto:") + email + "?subject=" + base::urlEncode(subject) +
           "&body=" + base::urlEncode(body);
}

bool send(const std::string& subject, const std::string& body) {
    const std::string url = mailURL(subject, body);
    // Without a handler nothing is opened, and the false result sends compose to its fallback.
    if (!desk::applicationToOpenURL(url)) return false;
    return desk::openURL(url);
}

void compose(BarModel& model) {
    const std::string body = "\n\n\n—\n" + L("Сведения для разработчика (можно удалить):") +
                             "\n" + systemInfo(model);
    if (send(L("Tessaline — идея или ошибка"), body)) return;
    // This replaces whatever the user had copied. The subject is not included, only the address
    // line and the body.
    desk::pasteboardClear();
    desk::pasteboardSetString(L("Кому: %@", email) + "\n" + body);
    desk::Application::shared().activate();
    desk::runAlert({
        .messageText = L("Почтовая программа не настроена"),
        .informativeText = L("Адрес %@ и сведения о системе скопированы — вставьте их в письмо "
                             "из любой почты.",
                             email),
        .buttons = {L("Хорошо")},
    });
}

}  // namespace tessaline::Feedback
