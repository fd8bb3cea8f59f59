/*
 * Turns a changed control file into one run of the commands: the timer calls check(),
 * ControlPoll::look() decides whether the content is due, and apply() screens a copy and hands it
 * to DevCommands::run(). The poll remembers the last date and body between ticks. Delayed work is
 * bound through the weak factory, so it does not run on a destroyed control.
 */
#include "main/dev/DevControl.h"

#include "main/dev/DevCommands.h"
#include "main/dev/DevFiles.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"

namespace tessaline {

std::optional<base::Bytes> ControlPoll::look(std::optional<double> modified,
                                             const std::function<base::Bytes()>& read,
                                             double now) {
    if (!modified) return std::nullopt;
    if (lastStamp && *lastStamp >= *modified) return std::nullopt;
    const bool firstLook = !lastStamp;
    // Stored before the read, so a file that fails to read is not tried again until its date moves
    // on.
    lastStamp = modified;
    base::Bytes body = read();
    // With a body taken at 100, the same bytes under a newer date are dropped at 102 but returned
    // at 103, since 3 is not below the limit.
    if (body == lastBody && lastBodyAt && now - *lastBodyAt < kSameBodySeconds)
        return std::nullopt;
    lastBody = body;
    lastBodyAt = now;
    if (firstLook && now - *modified > kStaleSeconds) return std::nullopt;
    return body;
}

DevControl::DevControl(BarModel& model) : model_(model) {
    if (const auto dir = Log::devDir()) url_ = *dir / "control.json";
}

DevControl::~DevControl() {
    weak_.invalidate();
    if (timer_) timer_->invalidate();
}

void DevControl::start() {
    if (!url_ || timer_) return;
    timer_ = base::RunLoop::main().scheduleTimer(
        1.0, true, weak_.bind([](DevControl& control, base::Timer&) { control.check(); }));
}

void DevControl::check() {
    if (!url_) return;
    const std::filesystem::path file = *url_;
    std::string refused;
    const auto body = poll_.look(
        base::files::modificationDate(file),
        [&file, &refused] {
            auto bytes = base::files::readOutsideFile(file, base::files::OutsideFile::controlFile);
            // A failed read gives look() an empty body, so the reason is kept here and tested
            // before that body could be logged as bad json.
            if (!bytes) refused = bytes.error();
            return bytes.valueOr({});
        },
        base::wallTime());
    // Once for every change of the file, as its contents would be.
    if (!refused.empty()) {
        Log::write("control: " + refused);
        return;
    }
    if (!body) return;
    const std::string text(body->begin(), body->end());
    const auto parsed = base::readJson(text);
    const base::Dict* object = parsed ? parsed->dict() : nullptr;
    if (object == nullptr) {
        Log::write("control: bad json");
        return;
    }
    apply(*object, model_);
    const auto written = base::writeJson(*parsed);
    Log::write("control applied: " + (written ? *written : std::string("?")));
}

void DevControl::apply(const base::Dict& control, BarModel& model) {
    const auto dir = Log::devDir();
    // Screening erases refused names from this copy; the caller's object, which check() logs
    // afterwards, keeps them.
    base::Dict screened = control;
    DevFiles::screen(screened, dir);
    DevContext context(screened, model, this, dir);
    DevCommands::run(context);
}

void DevControl::renderScenes(int attempt) {
    const auto dir = Log::devDir();
    if (!dir || !renderJob) return;
    if (SceneRender::run(*renderJob, *dir, attempt, sceneStill) != SceneRender::Outcome::retry)
        return;
    // The retry reads `renderJob` again, so a job replaced meanwhile is the one rendered, with the
    // attempt count carried on.
    base::DispatchQueue::main().asyncAfter(
        SceneRender::kRetrySeconds,
        weak_.bind([attempt](DevControl& control) { control.renderScenes(attempt + 1); }));
}

}  // namespace tessaline
